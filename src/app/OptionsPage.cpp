#include "app/OptionsPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Texts.h"
#include "controls/UpDownButtons.h"
#include "core/AppInfo.h"
#include "core/Settings.h"
#include "net/OpenAddress.h"

namespace ts::app {

OptionsPage::OptionsPage(ProfileStore& profile, QWidget* parent)
    : TabPage(kOptionsCaption, parent), m_profile(profile) {}

void OptionsPage::Build() {
  auto* layout = new QVBoxLayout(this);

  auto* history = new QGroupBox(kHistoryGroup, this);
  auto* historyLayout = new QVBoxLayout(history);
  auto* explanation = new QLabel(kHistoryExplanation, history);
  explanation->setWordWrap(true);
  historyLayout->addWidget(explanation);
  auto* sizeRow = new QHBoxLayout;
  m_historyEdit = new QLineEdit(history);
  m_historyEdit->setMaximumWidth(80);
  m_spin = new controls::UpDownButtons(history);
  m_spin->SetBuddy(m_historyEdit);
  auto* note = new QLabel(kRestartNote, history);
  sizeRow->addWidget(m_historyEdit);
  sizeRow->addWidget(m_spin);
  sizeRow->addSpacing(12);
  sizeRow->addWidget(note);
  sizeRow->addStretch(1);
  historyLayout->addLayout(sizeRow);
  m_sharedBox = new QCheckBox(kSharedDropDown, history);
  historyLayout->addWidget(m_sharedBox);
  layout->addWidget(history);

  auto* cache = new QGroupBox(kCacheGroup, this);
  auto* cacheLayout = new QVBoxLayout(cache);
  m_clearCacheBox = new QCheckBox(kClearCacheAtStart, cache);
  m_clearLinkBox = new QCheckBox(kClearLinkDropDown, cache);
  cacheLayout->addWidget(m_clearCacheBox);
  cacheLayout->addWidget(m_clearLinkBox);
  layout->addWidget(cache);

  // Its title stays empty: the local database is not part of this program.
  m_localGroup = new QGroupBox(this);
  auto* localLayout = new QHBoxLayout(m_localGroup);
  m_wipeButton = new QPushButton(kWipeDatabase, m_localGroup);
  m_wipeButton->hide();
  m_backupBox = new QCheckBox(kAlternateAddress, m_localGroup);
  m_backupBox->setVisible(false);  // its value is only kept, never shown
  m_proButton = new QPushButton(kProButton, m_localGroup);
  m_proButton->setAutoDefault(false);
  m_wipeButton->setAutoDefault(false);
  localLayout->addWidget(m_wipeButton);
  localLayout->addWidget(m_backupBox);
  localLayout->addStretch(1);
  localLayout->addWidget(m_proButton);
  layout->addWidget(m_localGroup);
  layout->addStretch(1);

  connect(m_clearCacheBox, &QCheckBox::clicked, this, &OptionsPage::OnClearCacheClicked);
  connect(m_proButton, &QPushButton::clicked, this,
          [] { OpenAddress(MakerPageAddress(kProPage), SW_SHOW); });

  m_historySize = settings::Read(m_profile, settings::kHistorySize);
  m_clearCacheAtStart = settings::Read(m_profile, settings::kClearCacheAtStart);
  m_sharedDDL = settings::Read(m_profile, settings::kSharedDDL);
  m_clearLinkPopDDL = settings::Read(m_profile, settings::kClearLinkPopDDL);
  m_gotoBackupUrl = settings::Read(m_profile, settings::kGoToBackupURL);
  m_spin->SetRange(settings::kHistorySizeMin, settings::kHistorySizeMax);
  WriteForm();
}

bool OptionsPage::ReadForm() {
  // Check boxes first, so that a bad history size does not hold back their values.
  m_clearCacheAtStart = m_clearCacheBox->isChecked() ? 1 : 0;
  m_sharedDDL = m_sharedBox->isChecked() ? 1 : 0;
  m_clearLinkPopDDL = m_clearLinkBox->isChecked() ? 1 : 0;
  m_gotoBackupUrl = m_backupBox->isChecked() ? 1 : 0;
  return controls::ReadIntegerField(m_historyEdit, m_historySize);
}

void OptionsPage::WriteForm() {
  m_clearCacheBox->setChecked(m_clearCacheAtStart != 0);
  m_sharedBox->setChecked(m_sharedDDL != 0);
  m_clearLinkBox->setChecked(m_clearLinkPopDDL != 0);
  m_backupBox->setChecked(m_gotoBackupUrl != 0);
  const QString size = QString::number(m_historySize);
  if (m_historyEdit->text() != size) m_historyEdit->setText(size);
}

void OptionsPage::Enter() {
  ReadForm();
  // Every start resets it, so it is read afresh.
  m_gotoBackupUrl = settings::Read(m_profile, settings::kGoToBackupURL);
  WriteForm();
}

void OptionsPage::WriteSettings() {
  settings::Write(m_profile, settings::kHistorySize, m_historySize);
  settings::Write(m_profile, settings::kClearCacheAtStart, m_clearCacheAtStart);
  settings::Write(m_profile, settings::kSharedDDL, m_sharedDDL);
  settings::Write(m_profile, settings::kClearLinkPopDDL, m_clearLinkPopDDL);
  settings::Write(m_profile, settings::kGoToBackupURL, m_gotoBackupUrl);
}

bool OptionsPage::Leave() {
  // A bad history size is reported once; the last valid one is what gets written.
  const bool valid = ReadForm();
  WriteSettings();
  return valid;
}

void OptionsPage::OnClearCacheClicked() {
  ReadForm();
  settings::Write(m_profile, settings::kClearCacheAtStart, m_clearCacheAtStart);
}

}  // namespace ts::app

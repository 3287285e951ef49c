#include "app/OptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Texts.h"
#include "controls/UpDownButtons.h"
#include "core/AppInfo.h"
#include "core/ProgramDir.h"
#include "core/Settings.h"
#include "net/OpenAddress.h"

namespace ts::app {

namespace settings = core::settings;

OptionsPage::OptionsPage(core::ProfileStore& profile, QWidget* parent,
                         toplists::TopListsService* lists)
    : TabPage(kOptionsCaption, parent), m_lists(lists), m_profile(profile) {
  if (!m_lists) {
    m_ownLists = std::make_unique<toplists::TopListsService>(core::GetDataDir());
    m_lists = m_ownLists.get();
  }
  connect(m_lists, &toplists::TopListsService::updateProgress, this,
          [this](int percent, const QString& text) {
            if (!m_updating) return;
            m_listProgress->setRange(0, percent < 0 ? 0 : 100);
            if (percent >= 0) m_listProgress->setValue(percent);
            m_listsLabel->setText(text);
          });
  connect(m_lists, &toplists::TopListsService::updateFinished, this, [this] {
    if (!m_updating) return;
    m_updating = false;
    ShowLists();
  });
  connect(m_lists, &toplists::TopListsService::listsChanged, this, [this] {
    if (IsBuilt() && !m_updating) ShowLists();
  });
}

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

  auto* sitePop = new QGroupBox(kSitePopGroup, this);
  auto* sitePopLayout = new QVBoxLayout(sitePop);
  auto* sourceRow = new QHBoxLayout;
  m_sourceBox = new QComboBox(sitePop);
  m_sourceBox->addItem(kSourceDetailsPageText, settings::kSourceDetailsPage);
  m_sourceBox->addItem(kSourceTopListsText, settings::kSourceTopLists);
  auto* sourceLabel = new QLabel(kSitePopSourceCaption, sitePop);
  sourceLabel->setBuddy(m_sourceBox);
  sourceRow->addWidget(sourceLabel);
  sourceRow->addWidget(m_sourceBox, 1);
  sitePopLayout->addLayout(sourceRow);
  auto* listsRow = new QHBoxLayout;
  m_listsLabel = new QLabel(sitePop);
  m_listsLabel->setWordWrap(true);
  m_updateButton = new QPushButton(kUpdateLists, sitePop);
  m_updateButton->setAutoDefault(false);
  listsRow->addWidget(m_listsLabel, 1);
  listsRow->addWidget(m_updateButton);
  sitePopLayout->addLayout(listsRow);
  m_listProgress = new QProgressBar(sitePop);
  m_listProgress->setAccessibleName(toplists::kDownloadBarName);
  m_listProgress->setTextVisible(false);
  m_listProgress->setMaximumHeight(12);
  m_listProgress->hide();
  sitePopLayout->addWidget(m_listProgress);
  layout->addWidget(sitePop);

  // Its title stays empty: the local database is not part of this program.
  m_localGroup = new QGroupBox(this);
  auto* localLayout = new QHBoxLayout(m_localGroup);
  m_wipeButton = new QPushButton(kWipeDatabase, m_localGroup);
  m_wipeButton->hide();
  m_proButton = new QPushButton(kProButton, m_localGroup);
  m_proButton->setAutoDefault(false);
  m_wipeButton->setAutoDefault(false);
  localLayout->addWidget(m_wipeButton);
  localLayout->addStretch(1);
  localLayout->addWidget(m_proButton);
  layout->addWidget(m_localGroup);
  layout->addStretch(1);

  connect(m_clearCacheBox, &QCheckBox::toggled, this,
          [this](bool on) { m_clearCacheAtStart = on; });
  // Stored at once, so that it holds even when the program is closed on this tab.
  connect(m_clearCacheBox, &QCheckBox::clicked, this, [this] {
    settings::Write(m_profile, settings::kClearCacheAtStart, m_clearCacheAtStart ? 1 : 0);
  });
  connect(m_sharedBox, &QCheckBox::toggled, this, [this](bool on) { m_sharedDropDown = on; });
  connect(m_clearLinkBox, &QCheckBox::toggled, this,
          [this](bool on) { m_clearLinkPopDropDown = on; });
  // Site Pop reads it when it is next entered, so it is written at once.
  connect(m_sourceBox, &QComboBox::activated, this, [this](int index) {
    m_sitePopSource = m_sourceBox->itemData(index).toInt();
    settings::ChooseSitePopSource(m_profile, m_sitePopSource);
  });
  connect(m_updateButton, &QPushButton::clicked, this, &OptionsPage::UpdateLists);
  connect(m_proButton, &QPushButton::clicked, this,
          [] { net::OpenAddress(core::MakerPageAddress(kProPage)); });

  m_historySize = settings::Read(m_profile, settings::kHistorySize);
  m_clearCacheAtStart = settings::Read(m_profile, settings::kClearCacheAtStart) != 0;
  m_sharedDropDown = settings::Read(m_profile, settings::kSharedDDL) != 0;
  m_clearLinkPopDropDown = settings::Read(m_profile, settings::kClearLinkPopDDL) != 0;
  m_goToBackupUrl = settings::Read(m_profile, settings::kGoToBackupURL) != 0;
  m_sitePopSource = settings::SitePopSource(m_profile);
  m_spin->SetRange(settings::kHistorySizeMin, settings::kHistorySizeMax);
  ShowValues();
  ShowLists();
}

void OptionsPage::UpdateLists() {
  if (m_updating) {
    m_lists->AbortUpdate();
    m_updating = false;
    ShowLists();
    return;
  }
  m_updating = true;
  m_showProblems = true;
  m_updateButton->setText(kAbortUpdate);
  m_listProgress->setRange(0, 0);
  m_listProgress->show();
  m_lists->StartUpdate();
}

void OptionsPage::ShowLists() {
  m_updateButton->setText(kUpdateLists);
  m_listProgress->hide();
  std::string text;
  for (toplists::TopList list : {toplists::TopList::Tranco, toplists::TopList::Majestic}) {
    const toplists::TopLists& lists = m_lists->Lists();
    text += toplists::ListName(list) + ": ";
    if (lists.Has(list)) {
      const QString date =
          QDateTime::fromMSecsSinceEpoch(lists.DownloadedAtMs(list)).toString("yyyy-MM-dd");
      text +=
          std::to_string(lists.Domains(list)) + " sites, downloaded " + date.toStdString() + ". ";
    } else {
      text += "not downloaded. ";
    }
  }
  if (m_showProblems)
    for (const std::string& problem : m_lists->Problems()) text += "\n" + problem;
  m_listsLabel->setText(QString::fromStdString(text));
}

bool OptionsPage::ReadHistorySize() {
  return controls::ReadIntegerField(m_historyEdit, m_historySize);
}

void OptionsPage::ShowValues() {
  m_clearCacheBox->setChecked(m_clearCacheAtStart);
  m_sharedBox->setChecked(m_sharedDropDown);
  m_clearLinkBox->setChecked(m_clearLinkPopDropDown);
  m_sourceBox->setCurrentIndex(std::max(0, m_sourceBox->findData(m_sitePopSource)));
  const QString size = QString::number(m_historySize);
  if (m_historyEdit->text() != size) m_historyEdit->setText(size);
}

void OptionsPage::Enter() {
  ReadHistorySize();
  // Every start resets it, so it is read afresh.
  m_goToBackupUrl = settings::Read(m_profile, settings::kGoToBackupURL) != 0;
  ShowValues();
}

void OptionsPage::WriteSettings() {
  settings::Write(m_profile, settings::kHistorySize, m_historySize);
  settings::Write(m_profile, settings::kClearCacheAtStart, m_clearCacheAtStart ? 1 : 0);
  settings::Write(m_profile, settings::kSharedDDL, m_sharedDropDown ? 1 : 0);
  settings::Write(m_profile, settings::kClearLinkPopDDL, m_clearLinkPopDropDown ? 1 : 0);
  settings::Write(m_profile, settings::kGoToBackupURL, m_goToBackupUrl ? 1 : 0);
}

bool OptionsPage::Leave() {
  // A bad history size is reported once; the last valid one is what gets written.
  const bool valid = ReadHistorySize();
  WriteSettings();
  return valid;
}

}  // namespace ts::app

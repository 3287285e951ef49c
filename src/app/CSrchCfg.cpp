#include "app/CSrchCfg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Settings.h"
#include "app/Texts.h"
#include "net/OpenAddress.h"
#include "core/AppInfo.h"
#include "platform/UpDown.h"

namespace ts {

CSrchCfg::CSrchCfg(ProfileStore& profile) : CPropertyPage(app::kOptionsCaption), m_profile(profile) {}

void CSrchCfg::BuildControls(QWidget* page) {
  auto* layout = new QVBoxLayout(page);

  auto* history = new QGroupBox(app::kHistoryGroup, page);
  auto* historyLayout = new QVBoxLayout(history);
  auto* explanation = new QLabel(app::kHistoryExplanation, history);
  explanation->setWordWrap(true);
  historyLayout->addWidget(explanation);
  auto* sizeRow = new QHBoxLayout;
  auto* edit = new QLineEdit(history);
  edit->setMaximumWidth(80);
  m_spin = new CSpinButtonCtrl(history);
  m_spin->SetBuddy(edit);
  auto* note = new QLabel(app::kRestartNote, history);
  sizeRow->addWidget(edit);
  sizeRow->addWidget(m_spin);
  sizeRow->addSpacing(12);
  sizeRow->addWidget(note);
  sizeRow->addStretch(1);
  historyLayout->addLayout(sizeRow);
  auto* shared = new QCheckBox(app::kSharedDropDown, history);
  historyLayout->addWidget(shared);
  layout->addWidget(history);

  auto* cache = new QGroupBox(app::kCacheGroup, page);
  auto* cacheLayout = new QVBoxLayout(cache);
  auto* clearCache = new QCheckBox(app::kClearCacheAtStart, cache);
  auto* clearLink = new QCheckBox(app::kClearLinkDropDown, cache);
  cacheLayout->addWidget(clearCache);
  cacheLayout->addWidget(clearLink);
  layout->addWidget(cache);

  auto* local = new QGroupBox(app::kLocalDatabaseGroup, page);
  auto* localLayout = new QHBoxLayout(local);
  auto* wipe = new QPushButton(app::kWipeDatabase, local);
  auto* backup = new QCheckBox(app::kAlternateAddress, local);
  backup->setVisible(false);  // its value is only exchanged, never shown
  auto* pro = new QPushButton(app::kProButton, local);
  pro->setAutoDefault(false);
  wipe->setAutoDefault(false);
  localLayout->addWidget(wipe);
  localLayout->addWidget(backup);
  localLayout->addStretch(1);
  localLayout->addWidget(pro);
  layout->addWidget(local);
  layout->addStretch(1);

  RegisterControl(IDC_HISTORY_SIZE, edit);
  RegisterControl(IDC_HISTORY_SPIN, m_spin);
  RegisterControl(IDC_SHARED_DDL, shared);
  RegisterControl(IDC_CLEAR_CACHE, clearCache);
  RegisterControl(IDC_CLEAR_LINK_DDL, clearLink);
  RegisterControl(IDC_LOCAL_GROUP, local);
  RegisterControl(IDC_WIPE_DATABASE, wipe);
  RegisterControl(IDC_BACKUP_URL, backup);
  RegisterControl(IDC_PRO, pro);
  ConnectCommand(clearCache, IDC_CLEAR_CACHE);
  ConnectCommand(pro, IDC_PRO);
}

void CSrchCfg::DoDataExchange(CDataExchange* pDX) {
  // Check boxes first, so that a bad history size does not hold back their values.
  DDX_Check(pDX, IDC_CLEAR_CACHE, m_clearCacheAtStart);
  DDX_Check(pDX, IDC_SHARED_DDL, m_sharedDDL);
  DDX_Check(pDX, IDC_CLEAR_LINK_DDL, m_clearLinkPopDDL);
  DDX_Check(pDX, IDC_BACKUP_URL, m_gotoBackupUrl);
  DDX_Text(pDX, IDC_HISTORY_SIZE, m_historySize);
}

bool CSrchCfg::OnInitDialog() {
  m_historySize = settings::Read(m_profile, settings::kHistorySize);
  m_clearCacheAtStart = settings::Read(m_profile, settings::kClearCacheAtStart);
  m_sharedDDL = settings::Read(m_profile, settings::kSharedDDL);
  m_clearLinkPopDDL = settings::Read(m_profile, settings::kClearLinkPopDDL);
  m_gotoBackupUrl = settings::Read(m_profile, settings::kGoToBackupURL);
  m_spin->SetRange(settings::kHistorySizeMin, settings::kHistorySizeMax);
  GetDlgItem(IDC_WIPE_DATABASE)->hide();
  SetDlgItemText(IDC_LOCAL_GROUP, "");
  return CPropertyPage::OnInitDialog();  // members into the controls
}

bool CSrchCfg::OnSetActive() {
  UpdateData(true);
  // Every start resets it, so it is read afresh.
  m_gotoBackupUrl = settings::Read(m_profile, settings::kGoToBackupURL);
  UpdateData(false);
  return CPropertyPage::OnSetActive();
}

void CSrchCfg::WriteSettings() {
  settings::Write(m_profile, settings::kHistorySize, m_historySize);
  settings::Write(m_profile, settings::kClearCacheAtStart, m_clearCacheAtStart);
  settings::Write(m_profile, settings::kSharedDDL, m_sharedDDL);
  settings::Write(m_profile, settings::kClearLinkPopDDL, m_clearLinkPopDDL);
  settings::Write(m_profile, settings::kGoToBackupURL, m_gotoBackupUrl);
}

bool CSrchCfg::OnKillActive() {
  // A bad history size is reported once; the last valid one is what gets written.
  const bool valid = UpdateData(true);
  WriteSettings();
  return valid && CPropertyPage::OnKillActive();
}

bool CSrchCfg::OnCommand(int id) {
  switch (id) {
    case IDC_CLEAR_CACHE:
      UpdateData(true);
      settings::Write(m_profile, settings::kClearCacheAtStart, m_clearCacheAtStart);
      return true;
    case IDC_PRO:
      OpenAddress(MakerPageAddress(app::kProPage), SW_SHOW);
      return true;
    default:
      return false;
  }
}

}  // namespace ts

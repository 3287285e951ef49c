#include "app/CSheet.h"

#include <QDialog>
#include <QPushButton>
#include <vector>

#include "core/Settings.h"
#include "app/Texts.h"
#include "keywords/Constants.h"
#include "res/Resources.h"

namespace ts {

CSheet::CSheet(ProfileStore& profile, std::string dataDir)
    : CSheet(profile, std::move(dataDir), static_cast<CSystemTray*>(nullptr)) {}

CSheet::CSheet(ProfileStore& profile, std::string dataDir, CSystemTray& tray)
    : CSheet(profile, std::move(dataDir), &tray) {}

CSheet::CSheet(ProfileStore& profile, std::string dataDir, CSystemTray* tray)
    : CPropertySheet(app::kSheetCaption),
      m_profile(profile),
      m_dataDir(std::move(dataDir)),
      m_ownTray(tray ? nullptr : std::make_unique<CSystemTray>()),
      m_tray(tray ? tray : m_ownTray.get()),
      m_overture(m_profile, m_dataDir, keywords::kOverture),
      m_lycos(m_profile, m_dataDir, keywords::kLycos),
      m_teoma(m_profile, m_dataDir, keywords::kTeoma),
      m_overtureUk(m_profile, m_dataDir, keywords::kOvertureUk),
      m_options(m_profile),
      m_pad(m_profile, m_dataDir),
      m_linkPop(m_profile, m_dataDir),
      m_sitePop(m_profile, m_dataDir) {
  const bool firstTime = settings::Read(m_profile, settings::kFirstTime) != 0;
  settings::Write(m_profile, settings::kFirstTime, 0);
  AddPages(firstTime);
  m_icon = ProgramIcon();
  m_minimize = settings::Read(m_profile, settings::kMinimize);
  // Every start goes back to the normal Overture address.
  settings::Write(m_profile, settings::kGoToBackupURL, 0);
}

// Phrases sent to the pad from other tabs reach its file only when the pad is left; the end
// of the program must not lose them.
CSheet::~CSheet() { m_pad.SaveAtClose(); }

void CSheet::AddPages(bool firstTime) {
  // The tabs between the Help page's two places, in order.
  const std::vector<CPropertyPage*> tabs = {
      &m_overture, &m_overtureUk, &m_lycos, &m_teoma,
      &m_linkPop,
      &m_sitePop,
      &m_pad,
      &m_options,
  };
  if (firstTime) AddPage(&m_help);
  for (CPropertyPage* page : tabs) AddPage(page);
  if (!firstTime) AddPage(&m_help);
  AddPage(&m_about);
}

bool CSheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  SetKeywordTabTexts();
  Dialog()->setWindowIcon(m_icon);
  Dialog()->resize(app::kSheetWidth, app::kSheetHeight);
  ArrangeButtons();
  InstallTray();
  return true;
}

void CSheet::SetKeywordTabTexts() {
  // The four keyword tabs share one caption and follow each other, after the Help page on
  // a first start.
  const int first = GetTabText(0) == app::kKeywordPageCaption ? 0 : 1;
  for (int i = 0; i < static_cast<int>(app::kKeywordTabTexts.size()); ++i) {
    CPropertyPage* page = GetPage(first + i);
    if (page && page->Caption() == app::kKeywordPageCaption)
      SetTabText(first + i, app::kKeywordTabTexts[static_cast<std::size_t>(i)]);
  }
}

void CSheet::ArrangeButtons() {
  AddButton(ID_HELP_FILE, app::kHelpButton)->hide();
  AddButton(ID_EXIT, app::kQuitButton);
  m_trayButton = AddButton(ID_TO_TRAY, app::kTrayButton);
}

void CSheet::InstallTray() {
  m_tray->SetMainWindow(GetSafeHwnd());
  if (!m_tray->Install(nullptr, WM_TRAY_NOTIFY, app::kTrayTip, m_icon, app::kTrayIconId)) {
    // Hiding the window without an icon to bring it back would lose it.
    m_trayButton->setEnabled(false);
    return;
  }
  m_tray->SetDoubleClickItem(0, true);
  m_tray->Conceal();
  if (m_minimize != 0) PostCommand(GetSafeHwnd(), ID_TO_TRAY);
}

void CSheet::ShowWindow() {
  if (!Dialog()) return;
  Dialog()->showNormal();
  Dialog()->raise();
  Dialog()->activateWindow();
}

bool CSheet::OnCommand(int id) {
  switch (id) {
    case IDOK: {
      // Enter is the active page's Go button, and never closes the window.
      CPropertyPage* page = GetActivePage();
      if (page && page->HasGoButton()) PostCommand(page->GetSafeHwnd(), IDC_GO);
      return true;
    }
    case ID_TO_TRAY:
      if (!m_tray->IsInstalled()) return true;
      m_tray->Reveal();
      if (Dialog()) Dialog()->hide();
      return true;
    case ID_SHOW:
      ShowWindow();
      m_tray->Conceal();
      return true;
    case ID_EXIT:
      PostCommand(GetSafeHwnd(), IDCANCEL);
      return true;
    case ID_HELP_FILE:
      // There is no separate help file: the Help tab is shown instead.
      if (Dialog() && !Dialog()->isVisible()) OnCommand(ID_SHOW);
      SetActivePage(&m_help);
      return true;
    default:
      return CPropertySheet::OnCommand(id);
  }
}

void CSheet::AddToPad(const char* word) {
  if (!m_pad.HasWindow()) {
    const int active = GetActiveIndex();
    SetActivePage(&m_pad);
    SetActivePage(active);
  }
  m_pad.AddWord(word ? word : "");
}

LRESULT CSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ADD_TO_PAD) AddToPad(reinterpret_cast<const char*>(lParam));
  if (message == WM_LOOKUP_SELECTED) {
    if (CPropertyPage* page = GetActivePage()) page->LookupCurrentRow();
  }
  return CPropertySheet::WindowProc(message, wParam, lParam);
}

}  // namespace ts

#pragma once
// The main window: the property sheet with every tab, the "&Quit" and "&Tray" buttons, the
// hand-over to and from the notification area, and the routing of Enter and of the
// messages the lists send to the main window.
#include <QIcon>
#include <memory>
#include <string>

#include "app/CAbout.h"
#include "app/CInfo.h"
#include "app/CSrchCfg.h"
#include "app/CSystemTray.h"
#include "keywords/CKeywordPage.h"
#include "linkpop/CLinkPop.h"
#include "pad/CMyWords.h"
#include "sitepop/CZadAzaPage.h"
#include "platform/Page.h"
#include "core/ProfileStore.h"

class QPushButton;

namespace ts {

class CSheet : public CPropertySheet {
public:
  // Uses a tray icon of its own on the desktop's notification area.
  CSheet(ProfileStore& profile, std::string dataDir);
  // Uses the program-wide tray icon, which it does not own.
  CSheet(ProfileStore& profile, std::string dataDir, CSystemTray& tray);
  ~CSheet() override;

  bool OnInitDialog() override;
  bool OnCommand(int id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CSystemTray& Tray() { return *m_tray; }
  bool StartsMinimized() const { return m_minimize != 0; }
  QPushButton* TrayButton() const { return m_trayButton; }

  CInfo& HelpPage() { return m_help; }
  CSrchCfg& OptionsPage() { return m_options; }
  CAbout& AboutPage() { return m_about; }
  pad::CMyWords& PadPage() { return m_pad; }

private:
  CSheet(ProfileStore& profile, std::string dataDir, CSystemTray* tray);
  void AddPages(bool firstTime);
  void SetKeywordTabTexts();
  void ArrangeButtons();
  void InstallTray();
  void ShowWindow();
  // Creates the pad's window first if needed, keeping the active tab.
  void AddToPad(const char* word);

  ProfileStore& m_profile;
  std::string m_dataDir;
  std::unique_ptr<CSystemTray> m_ownTray;
  CSystemTray* m_tray;

  // The pages, in construction order; each takes (m_profile, m_dataDir) when it needs them.
  CInfo m_help;
  CKeywordPage m_overture;
  CKeywordPage m_lycos;
  CKeywordPage m_teoma;
  CKeywordPage m_overtureUk;
  CSrchCfg m_options;
  pad::CMyWords m_pad;
  CAbout m_about;
  CLinkPop m_linkPop;
  CZadAzaPage m_sitePop;

  int m_minimize = 0;
  QIcon m_icon;
  QPushButton* m_trayButton = nullptr;
};

}  // namespace ts

#pragma once
// The main window: a tab per page, "&Quit" and "&Tray" at the right of the bottom row, the
// hand-over to and from the notification area, and the Enter key as the active page's Go.
//
// A page builds its widgets when its tab is first shown; leaving a tab can be refused by the
// page (the tab bar then stays where it was); entering a tab refreshes its page.
#include <QIcon>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/ProfileStore.h"

class QHBoxLayout;
class QPushButton;
class QTabWidget;

namespace ts::controls {
class TabPage;
}
namespace ts::keywords {
class KeywordPage;
}
namespace ts::linkpop {
class LinkPopPage;
}
namespace ts::sitepop {
class SitePopPage;
}
namespace ts::toplists {
class TopListsService;
}  // namespace ts::toplists
namespace ts::pad {
class PadPage;
}
namespace ts::suggest {
class SuggestPage;
}

namespace ts::app {

class AboutPage;
class HelpPage;
class OptionsPage;
class TrayIcon;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Uses a tray icon of its own on the desktop's notification area.
  MainWindow(core::ProfileStore& profile, std::string dataDir);
  // Uses the program-wide tray icon, which it does not own.
  MainWindow(core::ProfileStore& profile, std::string dataDir, TrayIcon& tray);
  ~MainWindow() override;

  // Shows the first tab and installs the tray icon; Show does it when it has not been done.
  void Create();
  // Shows the window; the program runs on the application's loop until ended. Hiding the
  // window (to the tray) does not end it.
  void Show();
  // Saves the window's place and hides it; sends ended once.
  void End();

  void AddPage(controls::TabPage* page);
  int PageCount() const;
  controls::TabPage* Page(int index) const;
  int PageIndex(const controls::TabPage* page) const;
  int ActiveIndex() const { return m_active; }
  controls::TabPage* ActivePage() const { return Page(m_active); }
  // Leaves the active page (which may refuse) and shows the given one. False if refused, or
  // before Create.
  bool SetActivePage(int index);
  bool SetActivePage(const controls::TabPage* page) { return SetActivePage(PageIndex(page)); }
  std::string TabText(int index) const;
  QTabWidget* Tabs() const { return m_tabs; }

  TrayIcon& Tray() { return *m_tray; }
  bool StartsMinimized() const { return m_minimize != 0; }
  QPushButton* TrayButton() const { return m_trayButton; }
  QPushButton* QuitButton() const { return m_quitButton; }

  HelpPage& Help() { return *m_help; }
  OptionsPage& Options() { return *m_options; }
  AboutPage& About() { return *m_about; }
  pad::PadPage& Pad() { return *m_pad; }
  std::vector<keywords::KeywordPage*> KeywordPages() const;

  // The window's commands, as the buttons, keys and the tray menu give them.
  void ToTray();
  void ShowFromTray();
  void ShowHelp();
  void Quit();
  // Puts the words on the pad, building the pad first if needed; the active tab stays.
  void AddToPad(const std::vector<std::string>& words);

 signals:
  // The user ended the program (Quit, the close box, the tray menu).
  void ended();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  MainWindow(core::ProfileStore& profile, std::string dataDir, TrayIcon* tray);
  void AddPages(bool firstTime);
  void OpenOnLastTab();
  void InstallTray();
  // Puts the icon in the notification area (concealed until the window goes to the tray)
  // unless it is there; Tray is enabled only when it is. False without a notification area.
  bool InstallTrayIcon();
  void OnTrayAvailabilityChanged(bool available);
  void OnTabChanged(int index);
  void ActivatePage(int index);
  void FocusFirstInput();
  // Ctrl+Tab / Ctrl+PgDn: +1, Ctrl+Shift+Tab / Ctrl+PgUp: -1, wrapping round.
  void StepTab(int delta);

  core::ProfileStore& m_profile;
  std::string m_dataDir;
  std::unique_ptr<TrayIcon> m_ownTray;
  TrayIcon* m_tray;

  QTabWidget* m_tabs = nullptr;
  QHBoxLayout* m_buttonRow = nullptr;
  QPushButton* m_quitButton = nullptr;
  QPushButton* m_trayButton = nullptr;
  std::vector<controls::TabPage*> m_pages;  // owned by the tab widget
  HelpPage* m_help = nullptr;
  keywords::KeywordPage* m_overture = nullptr;
  keywords::KeywordPage* m_overtureUk = nullptr;
  keywords::KeywordPage* m_lycos = nullptr;
  keywords::KeywordPage* m_teoma = nullptr;
  suggest::SuggestPage* m_suggest = nullptr;
  linkpop::LinkPopPage* m_linkPop = nullptr;
  sitepop::SitePopPage* m_sitePop = nullptr;
  toplists::TopListsService* m_topLists = nullptr;  // shared by Link Pop, Site Pop and Options
  pad::PadPage* m_pad = nullptr;
  OptionsPage* m_options = nullptr;
  AboutPage* m_about = nullptr;

  int m_active = -1;
  bool m_reverting = false;
  bool m_created = false;
  bool m_ended = false;
  int m_minimize = 0;
  QIcon m_icon;
};

}  // namespace ts::app

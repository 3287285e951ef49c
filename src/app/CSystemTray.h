#pragma once
// The icon in the desktop's notification area. It delivers the user's clicks on the icon to
// the main window as commands; what they do is the main window's business.
//
// The desktop side (adding and removing the icon, reporting clicks) goes through TrayShell,
// so tests can put a fake shell in its place and count the requests.
#include <QIcon>
#include <memory>
#include <string>

#include "platform/Menu.h"
#include "platform/Window.h"

namespace ts {

// Mouse messages carried in a tray notification's lParam.
inline constexpr LPARAM WM_LBUTTONUP = 0x0202;
inline constexpr LPARAM WM_LBUTTONDBLCLK = 0x0203;
inline constexpr LPARAM WM_RBUTTONUP = 0x0205;
inline constexpr LPARAM WM_MBUTTONUP = 0x0208;

// Fields of the icon record that a request carries.
inline constexpr unsigned NIF_MESSAGE = 1;
inline constexpr unsigned NIF_ICON = 2;
inline constexpr unsigned NIF_TIP = 4;
inline constexpr std::size_t kMaxTipChars = 63;

struct NotifyIconData {
  HWnd window;                  // receives the notifications
  unsigned id = 0;              // sent as wParam
  unsigned flags = 0;
  UINT callbackMessage = 0;
  QIcon icon;
  std::string tip;
};

class TrayShell {
public:
  virtual ~TrayShell() = default;
  // False when the desktop has no notification area.
  virtual bool Available() = 0;
  virtual bool AddIcon(const NotifyIconData& data) = 0;
  virtual bool DeleteIcon(const NotifyIconData& data) = 0;
};

// The real desktop, through QSystemTrayIcon.
std::unique_ptr<TrayShell> MakeDesktopTrayShell();

class CSystemTray : public CWnd {
public:
  // Uses the desktop's notification area.
  CSystemTray();
  explicit CSystemTray(TrayShell& shell);
  ~CSystemTray() override;

  // Commands from the icon and its menu go to this window.
  void SetMainWindow(HWnd window) { m_mainWindow = window; }

  // owner: the window for the notifications, or null for the tray's own.
  bool Install(CWnd* owner, UINT callbackMessage, const std::string& tip, const QIcon& icon,
               unsigned id);
  void Uninstall();
  void Conceal();
  void Reveal();
  bool SetDoubleClickItem(unsigned item, bool byPosition);
  virtual LRESULT OnIconMessage(WPARAM wParam, LPARAM lParam);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  bool IsInstalled() const { return m_installed; }
  bool IsHidden() const { return m_hidden; }
  const NotifyIconData& Record() const { return m_record; }
  // The tray menu and the command of its default item.
  static const MenuDef& TrayMenu();
  int DefaultCommand() const;

private:
  void BringMainWindowForward();

  std::unique_ptr<TrayShell> m_ownShell;
  TrayShell& m_shell;
  bool m_installed = false;
  bool m_hidden = false;
  NotifyIconData m_record;
  unsigned m_defaultItem = 0;
  bool m_defaultByPosition = true;
  HWnd m_mainWindow;
};

}  // namespace ts

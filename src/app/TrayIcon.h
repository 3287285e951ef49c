#pragma once
// The icon in the desktop's notification area. It turns the user's clicks on the icon and
// the choices of its menu into signals; what they do is the main window's business.
//
// The desktop side (adding and removing the icon, reporting clicks) goes through TrayShell,
// so tests can put a fake shell in its place and count the requests.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "controls/PopupMenu.h"

namespace ts::app {

inline constexpr std::size_t kMaxTipChars = 63;
inline constexpr int kAvailabilityCheckMs = 500;

enum class TrayClick { Left, Double, Right, Middle };

// What the shell shows: the icon, its tip, and whether clicks on it are reported.
struct TrayIconRecord {
  QIcon icon;
  std::string tip;
  bool reportsClicks = false;
};

class TrayShell {
 public:
  virtual ~TrayShell() = default;
  // False when the desktop has no notification area.
  virtual bool Available() = 0;
  // Clicks on the icon are reported to onClick while the record says so.
  virtual bool AddIcon(const TrayIconRecord& record, std::function<void(TrayClick)> onClick) = 0;
  virtual bool DeleteIcon(const TrayIconRecord& record) = 0;
};

// The real desktop, through QSystemTrayIcon.
std::unique_ptr<TrayShell> MakeDesktopTrayShell();

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  // Uses the desktop's notification area.
  TrayIcon();
  explicit TrayIcon(TrayShell& shell);
  ~TrayIcon() override;

  // Raised before the menu is shown, when it is visible.
  void SetMainWindow(QWidget* window) { m_mainWindow = window; }

  bool Install(const std::string& tip, const QIcon& icon);
  void Uninstall();
  void Conceal();
  void Reveal();
  // The menu item a double click chooses, by its place in the menu.
  void SetDefaultItem(unsigned position) { m_defaultItem = position; }
  void OnClick(TrayClick click);

  bool IsInstalled() const { return m_installed; }
  bool IsHidden() const { return m_hidden; }
  // Whether there was a notification area when last asked.
  bool IsAvailable() const { return m_available; }
  const TrayIconRecord& Record() const { return m_record; }
  // The tray menu, its default item drawn bold.
  controls::Menu TrayMenu();
  // Asks the shell whether there is a notification area; emits availabilityChanged when
  // that changed since the last time. A timer calls it while the program runs.
  void CheckAvailability();

 signals:
  void showRequested();
  void toTrayRequested();
  void helpRequested();
  void exitRequested();
  // A notification area appeared (true) or went away (false).
  void availabilityChanged(bool available);

 private:
  explicit TrayIcon(std::unique_ptr<TrayShell> shell);
  void WatchAvailability();
  void BringMainWindowForward();

  std::unique_ptr<TrayShell> m_ownShell;
  TrayShell& m_shell;
  bool m_installed = false;
  bool m_hidden = false;
  TrayIconRecord m_record;
  unsigned m_defaultItem = 0;
  QPointer<QWidget> m_mainWindow;
  bool m_available = false;
  // Qt tells of no change in the notification area; it is asked now and then.
  QTimer m_availabilityWatch;
};

}  // namespace ts::app

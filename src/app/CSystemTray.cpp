#include "app/CSystemTray.h"

#include <QCursor>
#include <QDialog>
#include <QObject>
#include <QSystemTrayIcon>

#include "app/Texts.h"
#include "platform/Page.h"

namespace ts {

namespace {

class DesktopTrayShell : public TrayShell {
public:
  bool Available() override { return QSystemTrayIcon::isSystemTrayAvailable(); }

  bool AddIcon(const NotifyIconData& data) override {
    if (!Available()) return false;
    if (!icon_) {
      icon_ = std::make_unique<QSystemTrayIcon>();
      // Queued, so a click is handled after Qt has finished delivering it: hiding the icon
      // destroys the widget that receives the click.
      QObject::connect(
          icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
          [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); },
          Qt::QueuedConnection);
    }
    record_ = data;
    if (data.flags & NIF_ICON) icon_->setIcon(data.icon);
    if (data.flags & NIF_TIP) icon_->setToolTip(QString::fromStdString(data.tip));
    icon_->show();
    return true;
  }

  bool DeleteIcon(const NotifyIconData&) override {
    if (!icon_) return false;
    icon_->hide();
    return true;
  }

private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason) {
    LPARAM mouse = 0;
    switch (reason) {
      case QSystemTrayIcon::DoubleClick: mouse = WM_LBUTTONDBLCLK; break;
      case QSystemTrayIcon::Context: mouse = WM_RBUTTONUP; break;
      case QSystemTrayIcon::Trigger: mouse = WM_LBUTTONUP; break;
      case QSystemTrayIcon::MiddleClick: mouse = WM_MBUTTONUP; break;
      default: return;
    }
    if (record_.flags & NIF_MESSAGE)
      SendMessage(record_.window, record_.callbackMessage, record_.id, mouse);
  }

  std::unique_ptr<QSystemTrayIcon> icon_;
  NotifyIconData record_;
};

// At most kMaxTipChars characters, never cutting a UTF-8 sequence.
std::string CutTip(const std::string& tip) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < tip.size(); ++i) {
    if ((static_cast<unsigned char>(tip[i]) & 0xC0) == 0x80) continue;
    if (chars++ == kMaxTipChars) return tip.substr(0, i);
  }
  return tip;
}

}  // namespace

std::unique_ptr<TrayShell> MakeDesktopTrayShell() { return std::make_unique<DesktopTrayShell>(); }

CSystemTray::CSystemTray() : m_ownShell(MakeDesktopTrayShell()), m_shell(*m_ownShell) {}

CSystemTray::CSystemTray(TrayShell& shell) : m_shell(shell) {}

CSystemTray::~CSystemTray() {
  Uninstall();
  DetachWindow();
}

const MenuDef& CSystemTray::TrayMenu() {
  static const MenuDef menu = {
      {ID_SHOW, app::kTrayShow, {}},
      {ID_TO_TRAY, app::kTrayMinimize, {}},
      {ID_HELP_FILE, app::kTrayHelp, {}},
      MenuItem::Separator(),
      {ID_EXIT, app::kTrayExit, {}},
  };
  return menu;
}

bool CSystemTray::Install(CWnd* owner, UINT callbackMessage, const std::string& tip,
                          const QIcon& icon, unsigned id) {
  if (!m_shell.Available()) {
    m_installed = false;
    return false;
  }
  AttachWindow();
  m_record = NotifyIconData{};
  m_record.window = owner && owner->HasWindow() ? owner->GetSafeHwnd() : GetSafeHwnd();
  m_record.id = id;
  m_record.icon = icon;
  m_record.callbackMessage = callbackMessage;
  m_record.flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_record.tip = CutTip(tip);
  m_installed = m_shell.AddIcon(m_record);
  m_hidden = false;
  return m_installed;
}

void CSystemTray::Uninstall() {
  if (!m_installed) return;
  m_record.flags = 0;
  m_shell.DeleteIcon(m_record);
  m_installed = false;
  m_hidden = false;
}

void CSystemTray::Conceal() {
  if (!m_installed || m_hidden) return;
  m_record.flags = NIF_ICON;
  m_shell.DeleteIcon(m_record);
  m_hidden = true;
}

void CSystemTray::Reveal() {
  if (!m_installed || !m_hidden) return;
  m_record.flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_shell.AddIcon(m_record);
  m_hidden = false;
}

bool CSystemTray::SetDoubleClickItem(unsigned item, bool byPosition) {
  m_defaultItem = item;
  m_defaultByPosition = byPosition;
  return true;
}

int CSystemTray::DefaultCommand() const {
  if (!m_defaultByPosition) return static_cast<int>(m_defaultItem);
  const MenuDef& menu = TrayMenu();
  return m_defaultItem < menu.size() ? menu[m_defaultItem].id : 0;
}

void CSystemTray::BringMainWindowForward() {
  auto* sheet = dynamic_cast<CPropertySheet*>(m_mainWindow.Get());
  if (sheet && sheet->Dialog() && sheet->Dialog()->isVisible()) {
    sheet->Dialog()->raise();
    sheet->Dialog()->activateWindow();
  }
}

LRESULT CSystemTray::OnIconMessage(WPARAM wParam, LPARAM lParam) {
  if (wParam != m_record.id) return 0;
  switch (lParam & 0xFFFF) {
    case WM_RBUTTONUP: {
      BringMainWindowForward();
      const int chosen = TrackPopupMenu(TrayMenu(), QCursor::pos(), {}, DefaultCommand());
      if (chosen != 0) SendMessage(m_mainWindow, WM_COMMAND, static_cast<WPARAM>(chosen), 0);
      PostMessage(m_mainWindow, WM_NULL);
      return 1;
    }
    case WM_LBUTTONDBLCLK: {
      BringMainWindowForward();
      if (const int command = DefaultCommand())
        SendMessage(m_mainWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
      return 1;
    }
    default:
      return 1;
  }
}

LRESULT CSystemTray::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == m_record.callbackMessage && m_record.callbackMessage != 0)
    return OnIconMessage(wParam, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace ts

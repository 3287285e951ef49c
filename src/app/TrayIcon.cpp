#include "app/TrayIcon.h"

#include <QCursor>
#include <QSystemTrayIcon>

#include "app/Texts.h"

namespace ts::app {

namespace {

class DesktopTrayShell : public TrayShell {
 public:
  bool Available() override { return QSystemTrayIcon::isSystemTrayAvailable(); }

  bool AddIcon(const TrayIconRecord& record, std::function<void(TrayClick)> onClick) override {
    if (!Available()) return false;
    if (!m_icon) {
      m_icon = std::make_unique<QSystemTrayIcon>();
      // Queued, so a click is handled after Qt has finished delivering it: hiding the icon
      // destroys the widget that receives the click.
      QObject::connect(
          m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
          [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); },
          Qt::QueuedConnection);
    }
    m_onClick = record.reportsClicks ? std::move(onClick) : nullptr;
    m_icon->setIcon(record.icon);
    m_icon->setToolTip(QString::fromStdString(record.tip));
    m_icon->show();
    return true;
  }

  bool DeleteIcon(const TrayIconRecord&) override {
    if (!m_icon) return false;
    m_icon->hide();
    return true;
  }

 private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason) {
    if (!m_onClick) return;
    switch (reason) {
      case QSystemTrayIcon::DoubleClick: m_onClick(TrayClick::Double); break;
      case QSystemTrayIcon::Context: m_onClick(TrayClick::Right); break;
      case QSystemTrayIcon::Trigger: m_onClick(TrayClick::Left); break;
      case QSystemTrayIcon::MiddleClick: m_onClick(TrayClick::Middle); break;
      default: break;
    }
  }

  std::unique_ptr<QSystemTrayIcon> m_icon;
  std::function<void(TrayClick)> m_onClick;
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

TrayIcon::TrayIcon() : TrayIcon(MakeDesktopTrayShell()) {}

TrayIcon::TrayIcon(TrayShell& shell) : m_shell(shell) { WatchAvailability(); }

TrayIcon::TrayIcon(std::unique_ptr<TrayShell> shell)
    : m_ownShell(std::move(shell)), m_shell(*m_ownShell) {
  WatchAvailability();
}

void TrayIcon::WatchAvailability() {
  m_available = m_shell.Available();
  m_availabilityWatch.setInterval(kAvailabilityCheckMs);
  connect(&m_availabilityWatch, &QTimer::timeout, this, &TrayIcon::CheckAvailability);
  m_availabilityWatch.start();
}

void TrayIcon::CheckAvailability() {
  const bool available = m_shell.Available();
  if (available == m_available) return;
  m_available = available;
  emit availabilityChanged(available);
}

TrayIcon::~TrayIcon() { Uninstall(); }

controls::Menu TrayIcon::TrayMenu() {
  auto item = [](const char* text, std::function<void()> handler) {
    controls::MenuItem entry;
    entry.text = text;
    entry.handler = std::move(handler);
    return entry;
  };
  controls::Menu menu = {
      item(kTrayShow, [this] { emit showRequested(); }),
      item(kTrayMinimize, [this] { emit toTrayRequested(); }),
      item(kTrayHelp, [this] { emit helpRequested(); }),
      controls::MenuItem::Separator(),
      item(kTrayExit, [this] { emit exitRequested(); }),
  };
  if (m_defaultItem < menu.size()) menu[m_defaultItem].isDefault = true;
  return menu;
}

bool TrayIcon::Install(const std::string& tip, const QIcon& icon) {
  m_available = m_shell.Available();
  if (!m_available) {
    m_installed = false;
    return false;
  }
  m_record = TrayIconRecord{icon, CutTip(tip), true};
  m_installed = m_shell.AddIcon(m_record, [this](TrayClick click) { OnClick(click); });
  m_hidden = false;
  return m_installed;
}

void TrayIcon::Uninstall() {
  if (!m_installed) return;
  m_record.reportsClicks = false;
  m_shell.DeleteIcon(m_record);
  m_installed = false;
  m_hidden = false;
}

void TrayIcon::Conceal() {
  if (!m_installed || m_hidden) return;
  m_record.reportsClicks = false;
  m_shell.DeleteIcon(m_record);
  m_hidden = true;
}

void TrayIcon::Reveal() {
  if (!m_installed || !m_hidden) return;
  m_record.reportsClicks = true;
  m_shell.AddIcon(m_record, [this](TrayClick click) { OnClick(click); });
  m_hidden = false;
}

void TrayIcon::BringMainWindowForward() {
  if (m_mainWindow && m_mainWindow->isVisible()) {
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
  }
}

void TrayIcon::OnClick(TrayClick click) {
  switch (click) {
    case TrayClick::Right:
      BringMainWindowForward();
      controls::ShowPopupMenu(TrayMenu(), QCursor::pos());
      break;
    case TrayClick::Double: {
      BringMainWindowForward();
      const controls::Menu menu = TrayMenu();
      if (m_defaultItem < menu.size() && menu[m_defaultItem].handler) menu[m_defaultItem].handler();
      break;
    }
    default: break;
  }
}

}  // namespace ts::app

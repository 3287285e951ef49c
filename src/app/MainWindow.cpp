#include "app/MainWindow.h"

#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/AboutPage.h"
#include "app/HelpPage.h"
#include "app/OptionsPage.h"
#include "app/Texts.h"
#include "app/TrayIcon.h"
#include "controls/KeyboardMenu.h"
#include "controls/PageTabs.h"
#include "core/Settings.h"
#include "keywords/Constants.h"
#include "keywords/KeywordPage.h"
#include "linkpop/LinkPopPage.h"
#include "pad/PadPage.h"
#include "res/Resources.h"
#include "sitepop/SitePopPage.h"
#include "suggest/SuggestPage.h"

namespace ts::app {

namespace settings = core::settings;

namespace {

// The first edit, combo box or spin box of the page; failing that its first other focusable
// control that is not a push button (so that Enter on such a page stays the window's), or
// the tab bar.
QWidget* FirstInputControl(QWidget* page, QWidget* fallback) {
  QWidget* first = nullptr;
  // The window's focus chain once round, in tab order; the page's own controls count.
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w)) continue;
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || w->isHidden()) continue;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w))
      return w;
    if (!first && !qobject_cast<QPushButton*>(w)) first = w;
  }
  return first ? first : fallback;
}

}  // namespace

MainWindow::MainWindow(core::ProfileStore& profile, std::string dataDir)
    : MainWindow(profile, std::move(dataDir), static_cast<TrayIcon*>(nullptr)) {}

MainWindow::MainWindow(core::ProfileStore& profile, std::string dataDir, TrayIcon& tray)
    : MainWindow(profile, std::move(dataDir), &tray) {}

MainWindow::MainWindow(core::ProfileStore& profile, std::string dataDir, TrayIcon* tray)
    : m_profile(profile),
      m_dataDir(std::move(dataDir)),
      m_ownTray(tray ? nullptr : std::make_unique<TrayIcon>()),
      m_tray(tray ? tray : m_ownTray.get()) {
  setWindowTitle(kSheetCaption);
  auto* layout = new QVBoxLayout(this);
  m_tabs = new controls::PageTabs(this);
  m_tabs->setUsesScrollButtons(true);
  m_tabs->tabBar()->setExpanding(false);
  layout->addWidget(m_tabs);
  m_buttonRow = new QHBoxLayout;
  m_buttonRow->addStretch(1);
  m_quitButton = new QPushButton(kQuitButton, this);
  m_trayButton = new QPushButton(kTrayButton, this);
  for (QPushButton* button : {m_quitButton, m_trayButton}) {
    button->setAutoDefault(false);
    m_buttonRow->addWidget(button);
  }
  layout->addLayout(m_buttonRow);
  connect(m_quitButton, &QPushButton::clicked, this, &MainWindow::Quit);
  connect(m_trayButton, &QPushButton::clicked, this, &MainWindow::ToTray);

  const bool firstTime = settings::Read(m_profile, settings::kFirstTime) != 0;
  settings::Write(m_profile, settings::kFirstTime, 0);
  AddPages(firstTime);
  if (!firstTime) OpenOnLastTab();
  m_icon = res::ProgramIcon();
  m_minimize = settings::Read(m_profile, settings::kMinimize);
  // Every start goes back to the normal Overture address.
  settings::Write(m_profile, settings::kGoToBackupURL, 0);

  setWindowIcon(m_icon);
  // Where the user left it; otherwise wide enough for the whole tab row, so that no tab is
  // behind scroll arrows.
  const QByteArray geometry = QByteArray::fromBase64(
      QByteArray::fromStdString(settings::Read(m_profile, settings::kWindowGeometry)));
  if (geometry.isEmpty() || !restoreGeometry(geometry)) {
    const QMargins margins = layout->contentsMargins();
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_tabs);
    const int tabRow =
        m_tabs->tabBar()->sizeHint().width() + frame + margins.left() + margins.right();
    // A smaller screen still shows the whole window, its frame and the desktop's panel, as
    // far as the tab row allows.
    QSize size(kSheetWidth, kSheetHeight);
    if (const QScreen* shown = screen())
      size = size.boundedTo(shown->availableGeometry().size() * 9 / 10);
    resize(std::max(size.width(), tabRow), size.height());
  }
  connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::OnTabChanged);
  controls::OpenContextMenusWithShiftF10();
  // As in a property sheet; shortcuts, so that a focused edit cannot swallow them.
  const std::pair<QKeySequence, int> steps[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
  for (const auto& [keys, delta] : steps) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, d = delta] { StepTab(d); });
  }
}

// Phrases sent to the pad from other tabs reach its file only when the pad is left; the end
// of the program must not lose them.
MainWindow::~MainWindow() {
  m_pad->SaveAtClose();
  m_tabs->disconnect(this);
}

void MainWindow::AddPages(bool firstTime) {
  m_help = new HelpPage;
  m_overture = new keywords::KeywordPage(m_profile, m_dataDir, keywords::kOverture);
  m_overtureUk = new keywords::KeywordPage(m_profile, m_dataDir, keywords::kOvertureUk);
  m_lycos = new keywords::KeywordPage(m_profile, m_dataDir, keywords::kLycos);
  m_teoma = new keywords::KeywordPage(m_profile, m_dataDir, keywords::kTeoma);
  m_suggest = new suggest::SuggestPage(m_profile, m_dataDir);
  // A child made after the tabs, so the pages that use it go first.
  m_topLists = new toplists::TopListsService(m_dataDir, this);
  m_linkPop = new linkpop::LinkPopPage(m_profile, m_dataDir, nullptr, m_topLists);
  m_sitePop = new sitepop::SitePopPage(m_profile, m_dataDir, nullptr, m_topLists);
  m_pad = new pad::PadPage(m_profile, m_dataDir);
  m_options = new OptionsPage(m_profile, nullptr, m_topLists);
  m_about = new AboutPage;

  // The tabs between the Help page's two places, in order.
  const std::vector<controls::TabPage*> tabs = {
      m_overture, m_overtureUk, m_lycos, m_teoma, m_suggest, m_linkPop, m_sitePop, m_pad, m_options,
  };
  if (firstTime) AddPage(m_help);
  for (controls::TabPage* page : tabs) AddPage(page);
  if (!firstTime) AddPage(m_help);
  AddPage(m_about);

  // The four keyword tabs share one caption; the tabs tell them apart.
  const keywords::KeywordPage* keywordTabs[] = {m_overture, m_overtureUk, m_lycos, m_teoma};
  for (std::size_t i = 0; i < kKeywordTabTexts.size(); ++i)
    m_tabs->setTabText(PageIndex(keywordTabs[i]), kKeywordTabTexts[i]);
  for (keywords::KeywordPage* page : KeywordPages())
    connect(page, &keywords::KeywordPage::addToPad, this, &MainWindow::AddToPad);
  connect(m_suggest, &suggest::SuggestPage::addToPad, this, &MainWindow::AddToPad);
  for (controls::TabPage* page : m_pages)
    connect(page, &controls::TabPage::helpRequested, this, [this](const QString& section) {
      ShowHelp();
      m_help->ShowSection(section);
    });
}

void MainWindow::OpenOnLastTab() {
  const std::string last = settings::Read(m_profile, settings::kLastTab);
  for (int i = 0; i < PageCount(); ++i)
    if (TabText(i) == last) m_tabs->setCurrentIndex(i);
}

std::vector<keywords::KeywordPage*> MainWindow::KeywordPages() const {
  return {m_overture, m_overtureUk, m_lycos, m_teoma};
}

void MainWindow::AddPage(controls::TabPage* page) {
  m_pages.push_back(page);
  m_tabs->addTab(page, page->Caption());
}

int MainWindow::PageCount() const { return static_cast<int>(m_pages.size()); }

controls::TabPage* MainWindow::Page(int index) const {
  return index >= 0 && index < PageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int MainWindow::PageIndex(const controls::TabPage* page) const {
  for (int i = 0; i < PageCount(); ++i)
    if (m_pages[static_cast<std::size_t>(i)] == page) return i;
  return -1;
}

std::string MainWindow::TabText(int index) const { return m_tabs->tabText(index).toStdString(); }

void MainWindow::Create() {
  if (m_created) return;
  m_created = true;
  if (!m_pages.empty()) ActivatePage(m_tabs->currentIndex());
  InstallTray();
}

void MainWindow::InstallTray() {
  m_tray->SetMainWindow(this);
  connect(m_tray, &TrayIcon::showRequested, this, &MainWindow::ShowFromTray);
  connect(m_tray, &TrayIcon::toTrayRequested, this, &MainWindow::ToTray);
  connect(m_tray, &TrayIcon::helpRequested, this, &MainWindow::ShowHelp);
  connect(m_tray, &TrayIcon::exitRequested, this, &MainWindow::Quit);
  connect(m_tray, &TrayIcon::availabilityChanged, this, &MainWindow::OnTrayAvailabilityChanged);
  m_tray->SetDefaultItem(0);
  if (InstallTrayIcon() && m_minimize != 0)
    QMetaObject::invokeMethod(this, &MainWindow::ToTray, Qt::QueuedConnection);
}

bool MainWindow::InstallTrayIcon() {
  // The icon is there only while the window is in the tray, which it is not yet.
  if (!m_tray->IsInstalled() && m_tray->Install(kTrayTip, m_icon)) m_tray->Conceal();
  // Hiding the window without an icon to bring it back would lose it.
  m_trayButton->setEnabled(m_tray->IsInstalled());
  return m_tray->IsInstalled();
}

void MainWindow::OnTrayAvailabilityChanged(bool available) {
  if (available) {
    InstallTrayIcon();
    return;
  }
  m_trayButton->setEnabled(false);
  // The icon that would bring the window back went with the notification area.
  if (!m_ended && isHidden()) ShowFromTray();
}

void MainWindow::Show() {
  Create();
  m_ended = false;
  show();
  FocusFirstInput();
}

void MainWindow::End() {
  if (m_ended) return;
  m_ended = true;
  settings::Write(m_profile, settings::kWindowGeometry, saveGeometry().toBase64().toStdString());
  if (m_active >= 0) settings::Write(m_profile, settings::kLastTab, TabText(m_active));
  hide();
  emit ended();
}

void MainWindow::ToTray() {
  if (!m_tray->IsInstalled() || !m_tray->IsAvailable()) return;
  m_tray->Reveal();
  hide();
}

void MainWindow::ShowFromTray() {
  showNormal();
  raise();
  activateWindow();
  m_tray->Conceal();
}

void MainWindow::ShowHelp() {
  // There is no separate help file: the Help tab is shown instead.
  if (!isVisible()) ShowFromTray();
  SetActivePage(m_help);
}

void MainWindow::Quit() { QMetaObject::invokeMethod(this, &MainWindow::End, Qt::QueuedConnection); }

void MainWindow::AddToPad(const std::vector<std::string>& words) {
  if (!m_pad->IsBuilt()) {
    const int active = m_active;
    SetActivePage(m_pad);
    SetActivePage(active);
  }
  m_pad->AddWords(words);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (enter && mods == Qt::NoModifier) {
    // A focused push button takes Enter itself, as in a dialog; otherwise Enter is the active
    // page's Go button, and never closes the window.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      button->click();
    } else if (controls::TabPage* page = ActivePage(); page && page->HasGoButton()) {
      QMetaObject::invokeMethod(page, &controls::TabPage::Go, Qt::QueuedConnection);
    }
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    // Escape closes menus and dialogs; pressed here it must not end the program.
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window's close button ends the program like Quit.
  event->ignore();
  End();
}

void MainWindow::ActivatePage(int index) {
  controls::TabPage* page = Page(index);
  if (!page) return;
  m_active = index;
  page->EnsureBuilt();
  page->Enter();
  if (isVisible()) FocusFirstInput();
}

void MainWindow::FocusFirstInput() {
  controls::TabPage* page = ActivePage();
  if (!page || !page->IsBuilt()) return;
  if (QWidget* input = FirstInputControl(page, m_tabs->tabBar()))
    input->setFocus(Qt::TabFocusReason);
}

void MainWindow::StepTab(int delta) {
  const int count = PageCount();
  if (count < 2 || m_active < 0) return;
  SetActivePage(((m_active + delta) % count + count) % count);
}

void MainWindow::OnTabChanged(int index) {
  if (m_reverting) return;
  controls::TabPage* old = Page(m_active);
  if (old && old->IsBuilt() && index != m_active && !old->Leave()) {
    m_reverting = true;
    m_tabs->setCurrentIndex(m_active);
    m_reverting = false;
    return;
  }
  ActivatePage(index);
}

bool MainWindow::SetActivePage(int index) {
  if (!m_created || !Page(index)) return false;
  if (index == m_active) return true;
  if (m_tabs->currentIndex() == index)
    OnTabChanged(index);  // the tab is current but its page not yet entered
  else
    m_tabs->setCurrentIndex(index);
  return m_active == index;
}

}  // namespace ts::app

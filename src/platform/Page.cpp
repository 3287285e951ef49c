#include "platform/Page.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "core/Text.h"

namespace ts {

// ---- data exchange ------------------------------------------------------------------------

static QString Q(const std::string& s) { return QString::fromStdString(s); }

static std::string WidgetText(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text().toStdString();
  return {};
}

static void SetWidgetText(QWidget* w, const std::string& text) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (e->text() != Q(text)) e->setText(Q(text));
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable()) c->setEditText(Q(text));
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(Q(text));
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(Q(text));
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(Q(text));
  } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
    if (QLineEdit* edit = s->findChild<QLineEdit*>()) edit->setText(Q(text));
  }
}

void CDataExchange::Fail(int controlId) {
  m_failed = true;
  if (QWidget* w = m_pDlgWnd->GetDlgItem(controlId)) w->setFocus();
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
  if (pDX->m_failed) return;
  QWidget* w = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!w) return;
  if (pDX->m_bSaveAndValidate)
    value = WidgetText(w);
  else
    SetWidgetText(w, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_failed) return;
  QWidget* w = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!w) return;
  if (!pDX->m_bSaveAndValidate) {
    SetWidgetText(w, std::to_string(value));
    return;
  }
  int parsed = 0;
  if (!ParseInt(WidgetText(w), parsed)) {
    AfxMessageBox(kEnterIntegerMessage, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail(id);
    return;
  }
  value = parsed;
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_failed) return;
  auto* box = qobject_cast<QAbstractButton*>(pDX->m_pDlgWnd->GetDlgItem(id));
  if (!box) return;
  if (pDX->m_bSaveAndValidate)
    value = box->isChecked() ? 1 : 0;
  else
    box->setChecked(value != 0);
}

void DDX_CBString(CDataExchange* pDX, int id, std::string& value) {
  if (pDX->m_failed) return;
  auto* combo = qobject_cast<QComboBox*>(pDX->m_pDlgWnd->GetDlgItem(id));
  if (!combo) return;
  if (pDX->m_bSaveAndValidate) {
    value = combo->currentText().toStdString();
    return;
  }
  const QString wanted = Q(value);
  for (int i = 0; i < combo->count(); ++i) {
    if (combo->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
      combo->setCurrentIndex(i);
      combo->setEditText(combo->itemText(i));
      return;
    }
  }
  combo->setEditText(wanted);
}

void DDX_CBText(CDataExchange* pDX, int id, std::string& value) {
  if (pDX->m_failed) return;
  auto* combo = qobject_cast<QComboBox*>(pDX->m_pDlgWnd->GetDlgItem(id));
  if (!combo) return;
  if (pDX->m_bSaveAndValidate)
    value = combo->currentText().toStdString();
  else if (combo->currentText() != Q(value))
    combo->setEditText(Q(value));
}

// ---- pages --------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(std::string caption) : caption_(std::move(caption)) {}

CPropertyPage::~CPropertyPage() {
  DetachWindow();
  delete widget_.data();  // its signals must not reach a page that is gone
}

QWidget* CPropertyPage::Create(QWidget* parent) {
  if (widget_) return widget_;
  widget_ = new QWidget(parent);
  widget_->setObjectName(Q(caption_));
  BuildControls(widget_);
  AttachWindow();
  OnInitDialog();
  return widget_;
}

void CPropertyPage::OnDestroyWindow() { DetachWindow(); }

bool CPropertyPage::OnInitDialog() {
  UpdateData(false);
  return true;
}

bool CPropertyPage::OnSetActive() { return true; }

bool CPropertyPage::OnKillActive() { return UpdateData(true); }

void CPropertyPage::DoDataExchange(CDataExchange*) {}

bool CPropertyPage::UpdateData(bool saveAndValidate) {
  if (!widget_) return false;
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_failed;
}

LRESULT CPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    SetDlgItemText(static_cast<int>(wParam), lParam ? reinterpret_cast<const char*>(lParam) : "");
    return 1;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CPropertyPage::RegisterControl(int id, QWidget* control) {
  controls_[id] = control;
  control->setProperty("controlId", id);
}

QWidget* CPropertyPage::GetDlgItem(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.data();
}

std::string CPropertyPage::GetDlgItemText(int id) const {
  QWidget* w = GetDlgItem(id);
  return w ? WidgetText(w) : std::string();
}

void CPropertyPage::SetDlgItemText(int id, const std::string& text) {
  if (QWidget* w = GetDlgItem(id)) SetWidgetText(w, text);
}

void CPropertyPage::ConnectCommand(QAbstractButton* button, int id) {
  QObject::connect(button, &QAbstractButton::clicked, button,
                   [this, id] { WindowProc(WM_COMMAND, static_cast<WPARAM>(id), 0); });
}

// ---- the sheet ----------------------------------------------------------------------------

namespace {

class SheetDialog : public QDialog {
public:
  explicit SheetDialog(CPropertySheet* sheet) : sheet_(sheet) {}

protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
      // A focused push button takes Enter itself, as in a dialog; otherwise it is the
      // default-button command, which the sheet routes.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
      } else {
        sheet_->WindowProc(WM_COMMAND, IDOK, 0);
      }
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
      sheet_->WindowProc(WM_COMMAND, IDCANCEL, 0);
      event->accept();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // The system close ends the sheet like its Cancel command.
    event->ignore();
    sheet_->WindowProc(WM_COMMAND, IDCANCEL, 0);
  }

private:
  CPropertySheet* sheet_;
};

// The first edit, combo box or spin box of the page; failing that its first other focusable
// control that is not a push button (so that Enter on such a page stays the sheet's), or the
// tab bar.
QWidget* FirstInputControl(QWidget* page, QWidget* fallback) {
  QWidget* first = nullptr;
  QWidget* w = page;
  // Walk the focus chain inside the page.
  for (int guard = 0; guard < 1000; ++guard) {
    w = w->nextInFocusChain();
    if (!w || w == page || !page->isAncestorOf(w)) break;
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || w->isHidden()) continue;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w))
      return w;
    if (!first && !qobject_cast<QPushButton*>(w)) first = w;
  }
  return first ? first : fallback;
}

}  // namespace

CPropertySheet::CPropertySheet(std::string caption) : caption_(std::move(caption)) {}

CPropertySheet::~CPropertySheet() {
  DetachWindow();
  if (tabs_) tabs_->disconnect();
  delete dialog_;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  page->sheet_ = this;
  pages_.push_back(page);
  if (tabs_) {
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    containers_.push_back(container);
    tabs_->addTab(container, Q(page->Caption()));
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (pages_[static_cast<std::size_t>(i)] == page) return i;
  return -1;
}

std::string CPropertySheet::GetTabText(int index) const {
  return tabs_ ? tabs_->tabText(index).toStdString() : std::string();
}

void CPropertySheet::SetTabText(int index, const std::string& text) {
  if (tabs_) tabs_->setTabText(index, Q(text));
}

void CPropertySheet::Create() {
  if (dialog_) return;
  dialog_ = new SheetDialog(this);
  dialog_->setWindowTitle(Q(caption_));
  auto* layout = new QVBoxLayout(dialog_);
  tabs_ = new QTabWidget(dialog_);
  tabs_->setUsesScrollButtons(true);
  tabs_->tabBar()->setExpanding(false);
  layout->addWidget(tabs_);
  buttonRow_ = new QHBoxLayout;
  buttonRow_->addStretch(1);
  layout->addLayout(buttonRow_);

  std::vector<CPropertyPage*> pages;
  pages.swap(pages_);
  for (CPropertyPage* page : pages) AddPage(page);

  AttachWindow();
  QObject::connect(tabs_, &QTabWidget::currentChanged, dialog_,
                   [this](int index) { OnTabChanged(index); });
  // As in a property sheet; shortcuts, so that a focused edit cannot swallow them.
  const std::pair<QKeySequence, int> steps[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
      {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
  for (const auto& [keys, delta] : steps) {
    auto* shortcut = new QShortcut(keys, dialog_);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, dialog_, [this, d = delta] { StepTab(d); });
  }
  if (!pages_.empty()) ActivatePage(tabs_->currentIndex());
  OnInitDialog();
}

int CPropertySheet::DoModal() {
  Create();
  ended_ = false;
  dialog_->show();
  FocusFirstInput();
  // Our own loop rather than QDialog::exec(), which ends when the window is hidden.
  QEventLoop loop;
  loop_ = &loop;
  if (!ended_) loop.exec();
  loop_ = nullptr;
  dialog_->hide();
  DestroyWindow();
  return result_;
}

void CPropertySheet::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (dialog_) dialog_->hide();
  if (loop_) loop_->quit();
}

void CPropertySheet::DestroyWindow() {
  for (CPropertyPage* page : pages_) page->OnDestroyWindow();
  DetachWindow();
}

QPushButton* CPropertySheet::AddButton(int id, const std::string& text) {
  Create();
  auto* button = new QPushButton(Q(text), dialog_);
  button->setAutoDefault(false);
  button->setProperty("controlId", id);
  buttonRow_->addWidget(button);
  QObject::connect(button, &QPushButton::clicked, dialog_,
                   [this, id] { WindowProc(WM_COMMAND, static_cast<WPARAM>(id), 0); });
  return button;
}

bool CPropertySheet::OnInitDialog() { return true; }

bool CPropertySheet::OnCommand(int id) {
  if (id == IDCANCEL) {
    EndDialog(IDCANCEL);
    return true;
  }
  CPropertyPage* page = GetActivePage();
  return page && page->HasWindow() && page->WindowProc(WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void CPropertySheet::ActivatePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return;
  active_ = index;
  if (!page->IsCreated()) {
    QWidget* container = containers_[static_cast<std::size_t>(index)];
    QWidget* w = page->Create(container);
    container->layout()->addWidget(w);
  }
  page->OnSetActive();
  if (dialog_->isVisible()) FocusFirstInput();
}

void CPropertySheet::FocusFirstInput() {
  CPropertyPage* page = GetActivePage();
  if (!page || !page->Widget()) return;
  if (QWidget* input = FirstInputControl(page->Widget(), tabs_->tabBar()))
    input->setFocus(Qt::TabFocusReason);
}

void CPropertySheet::StepTab(int delta) {
  const int count = GetPageCount();
  if (count < 2 || active_ < 0) return;
  SetActivePage(((active_ + delta) % count + count) % count);
}

void CPropertySheet::OnTabChanged(int index) {
  if (reverting_) return;
  CPropertyPage* old = GetPage(active_);
  if (old && old->IsCreated() && index != active_ && !old->OnKillActive()) {
    reverting_ = true;
    tabs_->setCurrentIndex(active_);
    reverting_ = false;
    return;
  }
  ActivatePage(index);
}

bool CPropertySheet::SetActivePage(int index) {
  if (!tabs_ || !GetPage(index)) return false;
  if (index == active_) return true;
  tabs_->setCurrentIndex(index);
  return active_ == index;
}

}  // namespace ts

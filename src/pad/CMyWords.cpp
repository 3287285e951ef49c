#include "pad/CMyWords.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "controls/CDrawList.h"
#include "pad/CMetaDlg.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"

namespace ts::pad {

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// Keeps the words column as wide as the list's client area allows.
class FitColumnFilter : public QObject {
public:
  FitColumnFilter(QObject* parent, std::function<void()> fit)
      : QObject(parent), fit_(std::move(fit)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) fit_();
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> fit_;
};

}  // namespace

CMyWords::CMyWords(ProfileStore& /*profile: the pad keeps no settings*/, std::string dataDir)
    : CPropertyPage(kPadCaption), dataDir_(std::move(dataDir)) {}

void CMyWords::BuildControls(QWidget* page) {
  auto* group = new QGroupBox(Q(kGroupText), page);
  m_list = new CDrawList(group);
  m_list->SetMultipleSelection(true);
  m_list->setMinimumSize(280, 180);
  RegisterControl(IDC_PAD_LIST, m_list);

  auto button = [this](QWidget* parent, const char* text, int id) {
    auto* b = new QPushButton(Q(text), parent);
    b->setAutoDefault(false);
    RegisterControl(id, b);
    ConnectCommand(b, id);
    return b;
  };
  QPushButton* up = button(group, kUpButton, IDC_PAD_UP);
  QPushButton* down = button(group, kDownButton, IDC_PAD_DOWN);
  QPushButton* remove = button(group, kDeleteButton, IDC_PAD_DELETE);
  auto* manualLabel = new QLabel(Q(kManualLabel), group);
  auto* manual = new QLineEdit(group);
  manualLabel->setBuddy(manual);
  RegisterControl(IDC_PAD_MANUAL, manual);
  QPushButton* add = button(group, kAddButton, IDC_PAD_ADD);
  auto* hint = new QLabel(Q(kHintText), group);

  auto* moveRow = new QHBoxLayout;
  moveRow->addWidget(up);
  moveRow->addWidget(down);
  moveRow->addStretch(1);
  moveRow->addWidget(remove);
  auto* entryRow = new QHBoxLayout;
  entryRow->addWidget(manual, 1);
  entryRow->addWidget(add);
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(m_list, 1);
  inner->addLayout(moveRow);
  inner->addWidget(manualLabel);
  inner->addLayout(entryRow);
  inner->addWidget(hint);

  auto* side = new QVBoxLayout;
  side->addWidget(button(page, kMetaButton, IDC_PAD_META));
  side->addWidget(button(page, kCopyButton, IDC_PAD_COPY));
  side->addStretch(1);

  auto* layout = new QGridLayout(page);
  layout->addWidget(group, 0, 0);
  layout->addLayout(side, 0, 1);
  layout->setColumnStretch(0, 1);
}

bool CMyWords::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list->SetColumns({kNumberColumn, kWordsColumn}, {kNumberColumnWidth, 0});
  FitWordsColumn();
  m_list->viewport()->installEventFilter(new FitColumnFilter(m_list, [this] { FitWordsColumn(); }));

  for (std::string& entry : LoadPadFile(PadFilePath())) {
    AppendRow(entry);
    m_entries.push_back(std::move(entry));
  }
  initialised_ = true;
  return true;
}

void CMyWords::FitWordsColumn() {
  m_list->SetColumnWidth(1, m_list->viewport()->width() - kWordsColumnMargin);
}

void CMyWords::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_PAD_MANUAL, m_manualEntry);
}

bool CMyWords::OnKillActive() {
  SavePad();
  return CPropertyPage::OnKillActive();
}

void CMyWords::SaveAtClose() {
  if (!initialised_ || savedAtClose_) return;
  savedAtClose_ = true;
  SavePad();
}

void CMyWords::SavePad() const {
  // A file that cannot be written is left as it was, without a message.
  SavePadFile(PadFilePath(), m_entries);
}

bool CMyWords::OnCommand(int id) {
  switch (id) {
    case IDC_PAD_ADD: OnAdd(); return true;
    case IDC_PAD_UP: OnUp(); return true;
    case IDC_PAD_DOWN: OnDn(); return true;
    case IDC_PAD_DELETE: OnDeleteSelection(); return true;
    case IDC_PAD_META: OnMeta(); return true;
    case IDC_PAD_COPY: OnCopy(); return true;
    default: return CPropertyPage::OnCommand(id);
  }
}

void CMyWords::AddWord(const std::string& word) {
  if (!initialised_) return;  // no window to hold it: the word is dropped
  if (pad::AddWord(m_entries, word)) AppendRow(word);
}

void CMyWords::OnAdd() {
  UpdateData(true);
  AddWord(m_manualEntry);
}

void CMyWords::OnUp() {
  const Entries selected = SelectedEntries();
  MoveUp(m_entries, selected);
  if (selected.empty()) return;
  RebuildRows();
  m_list->SelectWords(selected);
}

void CMyWords::OnDn() {
  const Entries selected = SelectedEntries();
  MoveDown(m_entries, selected);
  if (selected.empty()) return;
  RebuildRows();
  m_list->SelectWords(selected);
}

void CMyWords::OnDeleteSelection() {
  for (const std::string& text : SelectedEntries()) {
    m_list->DeleteRowByWord(text);
    RemoveLastEqual(m_entries, text);
  }
  RebuildRows();
}

void CMyWords::OnMeta() {
  CMetaDlg dialog(Widget() ? Widget()->window() : nullptr);
  dialog.m_metaText = MetaText(m_entries);
  dialog.DoModal();
}

void CMyWords::OnCopy() {
  const Entries selected = SelectedEntries();
  if (selected.empty()) {
    AfxMessageBox(kSelectToCopyMessage, MB_OK);
    return;
  }
  CopyTextToClipboard(CopyText(selected));
}

Entries CMyWords::SelectedEntries() const {
  // Whole texts, not the list's 119-character word buffer, so that long entries can be
  // moved, deleted and copied like any other.
  Entries texts;
  for (int row : m_list->GetSelectedRows()) texts.push_back(m_list->GetItemText(row, 1));
  return texts;
}

void CMyWords::AppendRow(const std::string& entry) {
  m_list->AppendItem({std::to_string(m_list->GetItemCount() + 1), entry});
}

void CMyWords::RebuildRows() {
  m_list->DeleteAllItems();
  for (const std::string& entry : m_entries) AppendRow(entry);
}

}  // namespace ts::pad

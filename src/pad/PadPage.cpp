#include "pad/PadPage.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/Clipboard.h"
#include "controls/MessageBox.h"
#include "controls/ReportList.h"
#include "core/Text.h"
#include "pad/MetaTagDialog.h"

namespace ts::pad {

namespace {

using core::Q;

QPushButton* Button(QWidget* parent, const char* text) {
  auto* button = new QPushButton(Q(text), parent);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

PadPage::PadPage(core::ProfileStore& /*profile: the pad keeps no settings*/, std::string dataDir,
                 QWidget* parent)
    : TabPage(kPadCaption, parent), m_dataDir(std::move(dataDir)) {}

void PadPage::Build() {
  auto* group = new QGroupBox(Q(kGroupText), this);
  m_list = new controls::ReportList(group);
  m_list->setAccessibleName(group->title());
  m_list->SetMultipleSelection(true);
  m_list->setMinimumSize(280, 180);

  m_up = Button(group, kUpButton);
  m_down = Button(group, kDownButton);
  m_delete = Button(group, kDeleteButton);
  auto* manualLabel = new QLabel(Q(kManualLabel), group);
  m_manual = new QLineEdit(group);
  manualLabel->setBuddy(m_manual);
  m_add = Button(group, kAddButton);
  auto* hint = new QLabel(Q(kHintText), group);

  auto* moveRow = new QHBoxLayout;
  moveRow->addWidget(m_up);
  moveRow->addWidget(m_down);
  moveRow->addStretch(1);
  moveRow->addWidget(m_delete);
  auto* entryRow = new QHBoxLayout;
  entryRow->addWidget(m_manual, 1);
  entryRow->addWidget(m_add);
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(m_list, 1);
  inner->addLayout(moveRow);
  inner->addWidget(manualLabel);
  inner->addLayout(entryRow);
  inner->addWidget(hint);

  m_meta = Button(this, kMetaButton);
  m_copy = Button(this, kCopyButton);
  auto* side = new QVBoxLayout;
  side->addWidget(m_meta);
  side->addWidget(m_copy);
  side->addStretch(1);

  auto* layout = new QGridLayout(this);
  layout->addWidget(group, 0, 0);
  layout->addLayout(side, 0, 1);
  layout->setColumnStretch(0, 1);

  connect(m_up, &QPushButton::clicked, this, [this] { MoveSelection(MoveUp); });
  connect(m_down, &QPushButton::clicked, this, [this] { MoveSelection(MoveDown); });
  connect(m_delete, &QPushButton::clicked, this, &PadPage::DeleteSelection);
  connect(m_add, &QPushButton::clicked, this, &PadPage::AddManualEntry);
  // Enter adds the word and empties the box for the next one, so words can be typed in a run.
  connect(m_manual, &QLineEdit::returnPressed, this, [this] {
    AddManualEntry();
    m_manual->clear();
  });
  connect(m_meta, &QPushButton::clicked, this, &PadPage::ShowMetaTag);
  connect(m_copy, &QPushButton::clicked, this, &PadPage::CopySelection);

  m_list->SetColumns({kNumberColumn, kWordsColumn}, {kNumberColumnWidth, 0});
  FitWordsColumn();
  m_list->viewport()->installEventFilter(this);

  std::string damage;
  m_entries = LoadPadFile(PadFilePath(), &damage, &m_legacy);
  RebuildRows();
  if (!damage.empty()) {
    // Only part of the file was read: saving that part would lose the rest.
    m_keepFileAsItIs = true;
    controls::ShowMessage(damage + " " + kPadKeptMessage);
  }
}

bool PadPage::eventFilter(QObject* watched, QEvent* event) {
  // Keeps the words column as wide as the list's client area allows.
  if (m_list && watched == m_list->viewport() && event->type() == QEvent::Resize) FitWordsColumn();
  return TabPage::eventFilter(watched, event);
}

void PadPage::FitWordsColumn() {
  m_list->setColumnWidth(1, std::max(0, m_list->viewport()->width() - kWordsColumnMargin));
}

bool PadPage::Leave() {
  SavePad();
  return true;
}

void PadPage::SaveAtClose() {
  if (!IsBuilt() || m_savedAtClose) return;
  m_savedAtClose = true;
  SavePad();
}

void PadPage::SavePad() const {
  if (m_keepFileAsItIs) return;
  // A file that cannot be written is left as it was, without a message.
  SavePadFile(PadFilePath(), m_entries, nullptr, &m_legacy);
}

void PadPage::AddWord(const std::string& word) { AddWords({word}); }

void PadPage::AddWords(const Entries& words) {
  if (!IsBuilt()) return;  // nowhere to hold them: the words are dropped
  const std::size_t first = m_entries.size();
  if (pad::AddWords(m_entries, words) == 0) return;
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = first; i < m_entries.size(); ++i) rows.push_back(Row(i));
  m_list->AppendRows(std::move(rows));
}

void PadPage::AddManualEntry() { AddWord(m_manual->text().toStdString()); }

void PadPage::MoveSelection(std::vector<int> (*move)(Entries&, const SelectedRows&)) {
  const SelectedRows selected = m_list->SelectedRows();
  if (selected.empty()) return;
  const std::vector<int> reselect = move(m_entries, selected);
  RebuildRows();
  // The moved entries selected again, as the list's SelectWords would find them by text.
  m_list->ScrollToRow(reselect.front());
  m_list->SelectRows(reselect);
}

void PadPage::DeleteSelection() {
  // The rows mirror the entries, so the list's own delete by word is the rebuild here.
  RemoveLastEqualEach(m_entries, m_list->SelectedRows());
  RebuildRows();
}

void PadPage::ShowMetaTag() {
  MetaTagDialog dialog(window());
  dialog.Run(MetaText(m_entries));
}

void PadPage::CopySelection() {
  const Entries selected = SelectedEntries();
  if (selected.empty()) {
    controls::ShowMessage(kSelectToCopyMessage);
    return;
  }
  controls::CopyTextToClipboard(CopyText(selected));
}

Entries PadPage::SelectedEntries() const {
  // Whole texts, so that long entries can be copied like any other; the rows mirror the
  // entries.
  Entries texts;
  for (int row : m_list->SelectedRows()) texts.push_back(m_entries[static_cast<std::size_t>(row)]);
  return texts;
}

std::vector<std::string> PadPage::Row(std::size_t i) const {
  // Filled in place: a braced list would copy the entry twice, on every row of a rebuild.
  std::vector<std::string> texts;
  texts.reserve(2);
  texts.push_back(std::to_string(i + 1));
  texts.push_back(m_entries[i]);
  return texts;
}

void PadPage::RebuildRows() {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(m_entries.size());
  for (std::size_t i = 0; i < m_entries.size(); ++i) rows.push_back(Row(i));
  m_list->SetRows(std::move(rows));
}

}  // namespace ts::pad

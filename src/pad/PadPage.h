#pragma once
// The "kPad" tab: the user's own list of chosen keywords, kept in the pad file. Entries come
// from the keyword result lists (through the main window's AddWord) or are typed in; the
// file is read when the page is built and written whenever the tab is left and, once, when
// the program closes.
#include <string>
#include <vector>

#include "controls/TabPage.h"
#include "core/ProfileStore.h"
#include "pad/Constants.h"
#include "pad/PadRules.h"

class QLineEdit;
class QPushButton;

namespace ts::controls {
class ReportList;
}

namespace ts::pad {

class PadPage : public controls::TabPage {
  Q_OBJECT

 public:
  PadPage(core::ProfileStore& profile, std::string dataDir, QWidget* parent = nullptr);

  // Adds one entry unless the pad holds it (ignoring case). Needs the page built; the main
  // window builds it first.
  void AddWord(const std::string& word);
  // The same for many words, with one update of the list.
  void AddWords(const Entries& words);
  // The program is closing: writes the pad once, if the page was ever built.
  void SaveAtClose();

  bool Leave() override;

  const Entries& GetEntries() const { return m_entries; }
  controls::ReportList* List() const { return m_list; }
  QLineEdit* ManualEdit() const { return m_manual; }
  QPushButton* AddButton() const { return m_add; }
  QPushButton* UpButton() const { return m_up; }
  QPushButton* DownButton() const { return m_down; }
  QPushButton* DeleteButton() const { return m_delete; }
  QPushButton* MetaButton() const { return m_meta; }
  QPushButton* CopyButton() const { return m_copy; }
  std::string PadFilePath() const { return m_dataDir + kPadFileName; }

 protected:
  void Build() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddManualEntry();
  // The selected entries one place up or down (pad::MoveUp, pad::MoveDown).
  void MoveSelection(std::vector<int> (*move)(Entries&, const SelectedRows&));
  void DeleteSelection();
  void ShowMetaTag();
  void CopySelection();
  void SavePad() const;
  void RebuildRows();
  std::vector<std::string> Row(std::size_t i) const;  // the list row of entry i
  void FitWordsColumn();
  // The full column-1 texts of the selected rows, in row order.
  Entries SelectedEntries() const;

  Entries m_entries;
  std::string m_dataDir;
  bool m_savedAtClose = false;
  bool m_keepFileAsItIs = false;  // the file was damaged and only partly read
  core::LegacyTexts m_legacy;     // Windows texts of the file read, saved back as they were

  controls::ReportList* m_list = nullptr;
  QLineEdit* m_manual = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_up = nullptr;
  QPushButton* m_down = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_meta = nullptr;
  QPushButton* m_copy = nullptr;
};

}  // namespace ts::pad

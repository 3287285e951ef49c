#pragma once
// The "kPad" tab: the user's own list of chosen keywords, kept in the pad file. Entries come
// from the keyword result lists (through the main window's AddWord) or are typed in; the
// file is read when the page's window is created and written whenever the tab is left and,
// once, when the program closes.
#include <string>
#include <vector>

#include "pad/Constants.h"
#include "pad/PadRules.h"
#include "platform/Page.h"
#include "core/ProfileStore.h"

namespace ts {
class CDrawList;
}

namespace ts::pad {

class CMyWords : public CPropertyPage {
public:
  CMyWords(ProfileStore& profile, std::string dataDir);

  // Adds one entry unless the pad holds it (ignoring case). Needs the page's window; the
  // main window creates it first.
  void AddWord(const std::string& word);
  // The program is closing: writes the pad once, if its window was ever created.
  void SaveAtClose();

  const Entries& GetEntries() const { return m_entries; }
  CDrawList* List() const { return m_list; }
  std::string PadFilePath() const { return dataDir_ + kPadFileName; }

  bool OnInitDialog() override;
  bool OnKillActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnCommand(int id) override;

protected:
  void BuildControls(QWidget* page) override;

private:
  void OnAdd();
  void OnUp();
  void OnDn();
  void OnDeleteSelection();
  void OnMeta();
  void OnCopy();
  void SavePad() const;
  void RebuildRows();
  void AppendRow(const std::string& entry);
  void FitWordsColumn();
  // The full column-1 texts of the selected rows, in row order.
  Entries SelectedEntries() const;

  Entries m_entries;
  CDrawList* m_list = nullptr;
  std::string m_manualEntry;

  std::string dataDir_;
  bool initialised_ = false;
  bool savedAtClose_ = false;
};

}  // namespace ts::pad

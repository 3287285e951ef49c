#pragma once
// The Options tab: history size, cache and drop-down list settings, and where Site Pop's
// figures come from, with the download of the top-site lists. It keeps the values it edits
// in members, which its widgets show and the user's changes update; the settings store is
// written when the tab is left (and "Clear Cache at Start" and the source at once).
#include <memory>
#include <string>
#include <vector>

#include "controls/TabPage.h"
#include "core/ProfileStore.h"
#include "toplists/TopListsService.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ts::controls {
class UpDownButtons;
}

namespace ts::app {

class OptionsPage : public controls::TabPage {
  Q_OBJECT

 public:
  // Without lists of the window's, the page keeps its own.
  explicit OptionsPage(core::ProfileStore& profile, QWidget* parent = nullptr,
                       toplists::TopListsService* lists = nullptr);

  void Enter() override;
  bool Leave() override;

  QLineEdit* HistorySizeEdit() const { return m_historyEdit; }
  controls::UpDownButtons* Spin() const { return m_spin; }
  QCheckBox* SharedDropDownBox() const { return m_sharedBox; }
  QCheckBox* ClearCacheBox() const { return m_clearCacheBox; }
  QCheckBox* ClearLinkDropDownBox() const { return m_clearLinkBox; }
  QPushButton* ProButton() const { return m_proButton; }
  QPushButton* WipeButton() const { return m_wipeButton; }
  QGroupBox* LocalGroup() const { return m_localGroup; }
  QComboBox* SourceBox() const { return m_sourceBox; }
  QPushButton* UpdateListsButton() const { return m_updateButton; }
  QProgressBar* ListProgress() const { return m_listProgress; }
  QLabel* ListsLabel() const { return m_listsLabel; }
  // Starts the lists' download, or aborts the one this page started.
  void UpdateLists();

 protected:
  void Build() override;

 private:
  // The history size typed, when it is an integer (false, with a message, when it is not).
  bool ReadHistorySize();
  void ShowValues();
  void WriteSettings();
  void ShowLists();

  // The settings the page edits. The alternate Overture address is never shown: it is
  // read on each activation (every start resets it) and written back.
  int m_historySize = 0;
  bool m_clearCacheAtStart = false;
  bool m_sharedDropDown = false;
  bool m_clearLinkPopDropDown = false;
  bool m_goToBackupUrl = false;
  int m_sitePopSource = 0;

  std::unique_ptr<toplists::TopListsService> m_ownLists;
  toplists::TopListsService* m_lists;
  bool m_updating = false;
  bool m_showProblems = false;  // this page asked for a download: its problems stay shown

  core::ProfileStore& m_profile;
  QLineEdit* m_historyEdit = nullptr;
  controls::UpDownButtons* m_spin = nullptr;
  QCheckBox* m_sharedBox = nullptr;
  QCheckBox* m_clearCacheBox = nullptr;
  QCheckBox* m_clearLinkBox = nullptr;
  QPushButton* m_proButton = nullptr;
  QPushButton* m_wipeButton = nullptr;
  QGroupBox* m_localGroup = nullptr;
  QComboBox* m_sourceBox = nullptr;
  QPushButton* m_updateButton = nullptr;
  QProgressBar* m_listProgress = nullptr;
  QLabel* m_listsLabel = nullptr;
};

}  // namespace ts::app

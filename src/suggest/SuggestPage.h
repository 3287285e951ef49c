#pragma once
// The Suggest tab: a phrase asked of several suggestion services at once, their answers
// merged into one list, optionally with the long tail (Expand) and the phrase among the words
// of the ticked sets (questions, prepositions, comparisons), cached, exported, shown as a
// table or grouped by the query that brought each phrase.
//
// Every search that reaches the services is kept as a snapshot (SearchHistory); "Search
// again" asks the services even when the cache has the phrase and compares with the
// snapshot before: new phrases, dropped ones, and how far each phrase's best position moved.
//
//   auto* page = new SuggestPage(store, dataDir);
//   connect(page, &SuggestPage::addToPad, this, &MainWindow::AddToPad);
//
// The page builds its widgets and reads its cache and the drop-down history when its tab is
// first shown, and reads the history again whenever the tab is entered (the history may be
// shared with the keyword tabs). A finished search is saved at once, on a worker thread so
// that a large cache never holds up the window; the page's end waits for that save and
// writes what came after it. Its snapshot is written on a worker too, and the history is
// used again only once that write is done.
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <QSet>
#include <QString>

#include "controls/PopupMenu.h"
#include "controls/TabPage.h"
#include "core/ProfileStore.h"
#include "suggest/Failures.h"
#include "suggest/Modifiers.h"
#include "suggest/SearchHistory.h"
#include "suggest/Services.h"
#include "suggest/SuggestCache.h"

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTreeView;

namespace ts::suggest {

class SuggestModel;
class SuggestSearch;
class SuggestSortModel;
class SuggestTreeModel;

// Texts of the tab.
inline constexpr const char* kGoText = "Go!";
inline constexpr const char* kAbortText = "Abort!";
inline constexpr const char* kResultsShown =
    "Double clicking an entry in the list will look up that entry.";
inline constexpr const char* kNoSuggestions =
    "Sorry!, the services have no suggestions for this word(s)";
inline constexpr const char* kAborted = "aborted";
inline constexpr const char* kCaption = "Suggest";
inline constexpr const char* kExportCsvText = "E&xport CSV...";
inline constexpr const char* kHistoryName = "Suggest";  // its own drop-down history section
inline constexpr const char* kSearchAgainText = "Search &again";
inline constexpr const char* kNoComparison = "No comparison";

class SuggestPage : public controls::TabPage {
  Q_OBJECT

 public:
  SuggestPage(core::ProfileStore& store, std::string dataDir, QWidget* parent = nullptr);
  ~SuggestPage() override;

  void Enter() override;
  bool HasGoButton() const override { return true; }
  // Go when idle, Abort while searching.
  void Go() override;
  // Asks the services even when the cache has the search, then compares with the snapshot
  // before.
  void SearchAgain();
  // The search the widgets ask for, with the phrase kept in the drop-down; none (and the
  // status says why) without a phrase or a service.
  std::optional<SearchKey> AskedSearch();

  // Where "Export CSV..." writes; by default the user picks in a file dialog (empty: cancel).
  using PathChooser = std::function<QString(const QString& suggested)>;
  void SetCsvPathChooser(PathChooser chooser) { m_chooseCsvPath = std::move(chooser); }

  // The phrase of the list's current row, or empty.
  std::string CurrentPhrase() const;
  // The selected rows' phrases in the order shown.
  std::vector<std::string> SelectedPhrases() const;
  // The list's phrases in the order shown (in the grouped view, branch by branch).
  std::vector<std::string> ShownPhrases() const;
  bool Grouped() const;
  SuggestSearch& Search() { return *m_search; }
  const SuggestModel& Model() const { return *m_model; }
  // What the bar under the list shows: the search running, or how the shown one ended.
  enum class Bar { None, Running, Complete, Partial, Failed, Cached };
  Bar BarState() const { return m_bar; }
  // The menu of the list's commands; the items that need rows, a selection or a current
  // phrase are greyed without them.
  controls::Menu CommandsMenu();

 signals:
  // Phrases for the keyword pad, in row order: one or the whole list at once.
  void addToPad(const std::vector<std::string>& words);
  // From the worker that wrote the cache or the snapshot: its result waits to be taken. A
  // signal, queued, so that what carries it is made on this thread.
  void cacheSaved();
  void snapshotWritten();

 protected:
  void Build() override;

 private:
  void OnAnswer(int service, const std::vector<std::string>& suggestions, int rank,
                const std::string& group);
  void OnProblem(int service, const QString& text);
  void OnSlowedDown(int service, int waitMs);
  void OnProgress(int finished, int total);
  void OnFinished();
  // Starts writing a copy of the cache, or notes that one is due when a write is running.
  void SaveCache();
  void OnCacheSaved();
  void OnHistoryPicked();
  void OnDoubleClick();
  void WipeCache();
  void DeleteSearchHistory();
  void DeleteAllHistory();
  // Once history was deleted (or could not be): the comparison and status follow.
  void AfterHistoryDeleted(bool deleted, const std::string& error);
  void ShowDeleteMenu();
  // Starts writing the finished search as a snapshot on a worker.
  void KeepSnapshot();
  // Waits for the running snapshot write and takes its outcome: the snapshot's id, or one
  // more problem of the search, said.
  void FinishSnapshot();
  // The history, once no snapshot is being written to it.
  SearchHistory& History();
  // The drop-down of earlier snapshots of the shown search; chosen: the one to select.
  void FillComparisons(std::int64_t chosen = 0);
  void OnComparisonPicked();
  // Compares the shown rows with the snapshot (0: none); false when it cannot be read.
  bool CompareWith(std::int64_t snapshot);
  void SetGrouped(bool grouped);
  void OnTreeAboutToReset();
  void OnTreeReset();
  void CopyList();
  void CopySelection();
  void CopyToPad();
  void CopyAllToPad();
  void ExportCsv();
  void ShowMenu();
  // Fits the number columns, taking these rows of the model into account too.
  void FitColumns(int firstRow, int lastRow);

  void Initialise();
  void BuildWidgets();
  void LoadHistory();
  void SaveHistory(const std::string& phrase);
  void Start(const SearchKey& key, bool compare = false);
  void Abort();
  bool ShowCached(const SearchKey& key);
  // Ticks the boxes (services, language, Expand, word sets) as the search was asked, so Go
  // asks the search that is shown.
  void ShowChoicesOf(const SearchKey& key);
  // Which services answered the cached rows: those of the newest snapshot when it holds the
  // same rows, else all.
  std::vector<bool> AnsweredOfCached(const SearchKey& key, const std::vector<MergedRow>& rows);
  SearchKey KeyFromWidgets() const;
  std::vector<Service> ChosenServices() const;
  std::vector<ModifierSet> SetsOf(const SearchKey& key) const;
  static HistoryKey HistoryKeyOf(const SearchKey& key);
  QAbstractItemView* ShownView() const;
  // The rows of the model in the order shown.
  std::vector<int> ShownRows() const;
  void SelectPhrase(const std::string& phrase);
  void ShowStatusOfSearch();
  Market ChosenMarket() const;
  void SetStatus(const std::string& text);
  // answered of total requests.
  void ShowBar(Bar state, int answered, int total);
  void OpenIn(const Service& service);
  void RememberChoices();

  core::ProfileStore& m_store;
  std::string m_dataDir;
  ServiceTable m_table;  // read when the page is built
  ModifierTable m_modifiers;
  SuggestCache m_cache;
  SearchHistory m_history;
  PathChooser m_chooseCsvPath;
  // The running write: empty when it worked, else why not. Another is due when m_saveAgain.
  std::future<std::optional<std::string>> m_saving;
  bool m_saveAgain = false;
  std::future<SearchHistory::Written> m_keeping;  // the running snapshot write

  // The search on the screen: its key and the problems its services had, each said once.
  SearchKey m_shownKey;
  std::vector<std::string> m_problems;     // of the page: its cache, its snapshots
  std::vector<ServiceFailure> m_failures;  // of the services, the first of each
  std::string m_latestProblem;             // shown while the search runs
  std::vector<bool> m_answered;            // per service column: no request of it failed
  std::string m_waitNote;
  int m_requestsAnswered = 0;  // requests whose answer was read
  Bar m_bar = Bar::None;
  int m_widestNumber = 0;  // of the rows shown
  int m_widestGroup = 0;   // pixels
  // The snapshot the shown rows were kept as (0: shown from the cache), and whether the
  // running search compares with the one before when it ends.
  std::int64_t m_snapshot = 0;
  bool m_compareWhenDone = false;
  std::string m_comparedNote;
  // The grouped view across its rebuilds: the branches the user closed, the current phrase.
  QSet<QString> m_collapsed;
  std::string m_treeCurrent;

  QComboBox* m_keyword = nullptr;
  QPushButton* m_go = nullptr;
  QPushButton* m_again = nullptr;
  std::vector<QCheckBox*> m_serviceBoxes;
  QComboBox* m_market = nullptr;
  QCheckBox* m_expand = nullptr;
  std::vector<QCheckBox*> m_setBoxes;  // one per m_modifiers set
  QPushButton* m_menuButton = nullptr;
  QPushButton* m_wipe = nullptr;
  QPushButton* m_deleteHistory = nullptr;
  QCheckBox* m_grouped = nullptr;
  QComboBox* m_compare = nullptr;
  QLabel* m_shown = nullptr;
  QStackedWidget* m_views = nullptr;
  QTableView* m_list = nullptr;
  QTreeView* m_tree = nullptr;
  QProgressBar* m_progress = nullptr;
  QLabel* m_status = nullptr;
  SuggestModel* m_model = nullptr;
  SuggestSortModel* m_sorted = nullptr;
  SuggestTreeModel* m_treeModel = nullptr;
  SuggestSearch* m_search = nullptr;
};

}  // namespace ts::suggest

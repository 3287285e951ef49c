#pragma once
// A keyword tab: the user types keywords, presses Go!, and sees the suggestions of one
// engine, answered from the tab's cache when it can and otherwise fetched by a worker.
#include <functional>
#include <string>
#include <vector>

#include "controls/PopupMenu.h"
#include "controls/TabPage.h"
#include "core/ProfileStore.h"
#include "core/Settings.h"
#include "keywords/Engines.h"
#include "keywords/KeywordCache.h"
#include "keywords/SuggestionJob.h"
#include "net/StatusThrottle.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ts::controls {
class LinkLabel;
class ResultList;
}  // namespace ts::controls

namespace ts::keywords {

class KeywordPage : public controls::TabPage {
  Q_OBJECT

 public:
  // engine: "Overture", "Overture UK", "Lycos" or "Teoma".
  KeywordPage(core::ProfileStore& profile, std::string dataDir, std::string engine,
              QWidget* parent = nullptr);
  ~KeywordPage() override;

  void Enter() override;
  bool HasGoButton() const override { return true; }
  // Starts a search for the typed keywords, or aborts the one running.
  void Go() override;

  // Looks up the phrase of the list's current row.
  void LookupCurrentRow();
  // Looks up the drop-down text when the cache holds it.
  void LookupDropDownText();
  void WipeCache();

  // Cache and history.
  void LoadCache();
  void SaveCache();

  const std::string& Engine() const { return m_engine; }
  std::string CacheFileName() const;
  const KeywordCache& Cache() const { return m_cache; }
  bool Searching() const { return m_searching; }

  // Where "Export CSV..." saves; a file dialog unless a test sets another.
  using PathChooser = std::function<QString(const QString& suggested)>;
  void SetCsvPathChooser(PathChooser chooser) { m_chooseCsvPath = std::move(chooser); }

  controls::ResultList* List() const { return m_list; }
  QComboBox* KeywordBox() const { return m_keywordBox; }
  QPushButton* GoButton() const { return m_goButton; }
  QPushButton* MenuButton() const { return m_menuButton; }
  QPushButton* WipeButton() const { return m_wipeButton; }
  QLabel* StatusLabel() const { return m_status; }
  QLabel* ShownKeywordLabel() const { return m_shownKeyword; }
  QLabel* CaptionLabel() const { return m_caption; }
  // Says that the engine's address is a placeholder; hidden once the user set one.
  QLabel* AddressNote() const { return m_addressNote; }

  // The OPTIONS menu; with greying, its phrase items are greyed when there is no current
  // phrase (the Menu button's), without it they are not (the list's own). On an empty list
  // the items that need rows are greyed in both.
  controls::Menu OptionsMenu(bool greying);

 signals:
  // Phrases for the keyword pad, in row order: one or the whole list at once.
  void addToPad(const std::vector<std::string>& words);

 protected:
  void Build() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartSearch(const std::string& keyword);
  void Abort();
  void ShowMenu();
  void RunListCommand(const OptionsItem& item);
  void ExportCsv();
  void OnFinished(SuggestionOutcome outcome, const std::string& keyword,
                  const std::vector<std::string>& words, const std::vector<std::string>& counts,
                  const std::string& failureReason, net::Failure failure);
  void ShowResults(const std::string& keyword, const std::vector<std::string>& words,
                   const std::vector<std::string>& counts);
  void ShowNoSuggestions(const std::string& keyword);
  void ShowStatus(const std::string& text);
  // The host the next search asks, as the settings file gives it.
  core::settings::EngineHost Host();
  void ShowAddressNote();
  // Whether a search runs, and the Go button's caption with it.
  void ShowSearching(bool searching);
  bool CurrentPhrase(std::string& phrase) const;
  std::string NoResultsText() const;
  std::string HistorySection();
  void LoadHistory();
  void SaveHistory();
  void FitColumns();

  core::ProfileStore& m_profile;
  std::string m_dataDir;
  std::string m_engine;
  int m_useLocal = 0;
  bool m_ukOverture;  // the UK tab asks Overture's UK addresses
  bool m_searching = false;
  core::settings::EngineHost m_searchedHost;  // the host the running search asks

  std::shared_ptr<SuggestionJob> m_job;
  int m_generation = 0;  // a job's signals count only while it is the latest
  net::StatusThrottle m_throttle;
  KeywordCache m_cache;
  int m_historySize = 0;

  QComboBox* m_keywordBox = nullptr;
  QPushButton* m_goButton = nullptr;
  controls::LinkLabel* m_tips = nullptr;
  QLabel* m_addressNote = nullptr;
  QLabel* m_caption = nullptr;
  QPushButton* m_menuButton = nullptr;
  QPushButton* m_wipeButton = nullptr;
  QLabel* m_shownKeyword = nullptr;
  controls::ResultList* m_list = nullptr;
  PathChooser m_chooseCsvPath;
  QLabel* m_status = nullptr;
};

}  // namespace ts::keywords

#pragma once
// A keyword tab: the user types keywords, presses Go!, and sees the suggestions of one
// engine, answered from the tab's cache when it can and otherwise fetched by a worker.
#include <set>
#include <string>
#include <vector>

#include "keywords/KeywordCache.h"
#include "keywords/SuggestionRules.h"
#include "net/DownloadJob.h"
#include "platform/Menu.h"
#include "platform/Page.h"
#include "core/ProfileStore.h"

class QComboBox;
class QPushButton;

namespace ts {

class CBigList;
class CLinkLabel;

class CKeywordPage : public CPropertyPage {
public:
  // engine: "Overture", "Overture UK", "Lycos" or "Teoma".
  CKeywordPage(ProfileStore& profile, std::string dataDir, std::string engine);
  ~CKeywordPage() override;

  bool HasGoButton() const override { return true; }
  void LookupCurrentRow() override;

  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  bool OnCommand(int id) override;

  // Cache and history.
  void LoadCache();
  void SaveCache();
  bool LookupCache(const std::string& keyword, std::vector<std::string>& words,
                   std::vector<std::string>& counts) const;
  void StoreInCache(const std::string& keyword, const std::vector<std::string>& words,
                    const std::vector<std::string>& counts);
  void FillCacheEntry(int slot, const std::string& keyword, const std::vector<std::string>& words,
                      const std::vector<std::string>& counts);
  void OnWipeCache();
  void LoadHistory();
  void SaveHistory();
  void LookupDropDownText();

  const std::string& Engine() const { return m_engine; }
  std::string CacheFileName() const;
  const keywords::KeywordCache& Cache() const { return m_cache; }
  CBigList* List() const { return m_list; }
  QComboBox* KeywordBox() const { return m_keywordBox; }
  bool Searching() const;
  // The OPTIONS menu and the items it greys when there is no current phrase.
  static const MenuDef& OptionsMenu();
  std::set<int> GreyedOptions() const;

protected:
  void BuildControls(QWidget* page) override;

private:
  void OnGo();
  void StartSearch();
  void OnMenu();
  bool OnListCommand(int id);
  void OnResults(const std::string& keyword);
  void OnNoSuggestions(const std::string& keyword);
  void OnToolDown();
  void OnStatusText(const char* text);
  bool CurrentPhrase(std::string& phrase) const;
  std::string NoResultsText() const;
  std::string HistorySection();
  HWnd MainWindow() const;
  void FitColumns();

  ProfileStore& m_profile;
  std::string m_dataDir;

  JobRef m_job;
  keywords::KeywordCache m_cache;
  int m_historySize = 0;
  std::string m_engine;
  std::vector<std::string> m_words;
  std::vector<std::string> m_counts;
  std::string m_keyword;
  std::string m_statusText;
  std::string m_shownKeyword;
  std::string m_caption;
  int m_useLocal = 0;
  int m_ukOverture = 0;
  int m_useLocalBox = 0;
  int m_logToDb = 0;
  // A cache hit waiting for its posted WM_KW_RESULTS.
  struct CacheHit {
    std::string keyword;
    std::vector<std::string> words, counts;
  } m_hit;

  QComboBox* m_keywordBox = nullptr;
  QPushButton* m_goButton = nullptr;
  QPushButton* m_menuButton = nullptr;
  CLinkLabel* m_tips = nullptr;
  CBigList* m_list = nullptr;
};

}  // namespace ts

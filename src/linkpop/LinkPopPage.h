#pragma once
// The "Link Pop" tab: how many pages link to a site, according to four engines, as counts
// and bars, with a cache of the counts and a drop-down history of the sites; and below them
// the number of distinct subnets linking to it in the Majestic Million, looked up locally.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "controls/TabPage.h"
#include "core/ProfileStore.h"
#include "core/Settings.h"
#include "linkpop/Constants.h"
#include "linkpop/LinkCache.h"
#include "linkpop/LinkCountJob.h"
#include "linkpop/LinkCounts.h"
#include "net/StatusThrottle.h"
#include "toplists/TopListsService.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ts::linkpop {

class LinkPopPage : public controls::TabPage {
  Q_OBJECT

 public:
  // Without lists of the window's, the page keeps its own.
  LinkPopPage(core::ProfileStore& profile, std::string dataDir, QWidget* parent = nullptr,
              toplists::TopListsService* lists = nullptr);
  ~LinkPopPage() override;

  void Enter() override;
  bool Leave() override;
  bool HasGoButton() const override { return true; }
  // Starts the four counts of the typed site (those the cache cannot show), or aborts them.
  void Go() override;
  void WipeCache();
  void ShowDetailsMenu();
  void OpenLinkQuery(int engine);
  void ShowCachedCounts();
  // What a fetch reports: a phase or progress text (shown on its engine's count when it
  // names one whose fetch is running, else as the status), and an engine's count for a site
  // ("-1" for an aborted one).
  void ShowStatusText(const std::string& text);
  void ShowLinkCount(int engine, const std::string& count, const std::string& site);

  std::string CacheFileName() const;
  const LinkCache& Cache() const { return m_cache; }
  const LinkCounts& Counts() const { return m_shown; }
  // Some engine's count is being fetched.
  bool Searching() const;

  QComboBox* SiteBox() const { return m_siteBox; }
  QPushButton* GoButton() const { return m_goButton; }
  QPushButton* WipeButton() const { return m_wipeButton; }
  QPushButton* DetailsButton() const { return m_detailsButton; }
  QLabel* CountLabel(int engine) const { return m_countLabels[static_cast<std::size_t>(engine)]; }
  QProgressBar* Bar(int engine) const { return m_bars[static_cast<std::size_t>(engine)]; }
  QLabel* StatusLabel() const { return m_statusLabel; }
  QLabel* ShownSiteLabel() const { return m_shownSiteLabel; }
  QLineEdit* BarRangeEdit() const { return m_barRangeEdit; }
  QLabel* MajesticLabel() const { return m_majesticLabel; }
  QProgressBar* MajesticBar() const { return m_majesticBar; }
  QPushButton* MajesticDownloadButton() const { return m_majesticDownload; }
  // Names the engines whose address is a placeholder; hidden once the user set them all.
  QLabel* AddressNote() const { return m_addressNote; }

 protected:
  void Build() override;

 private:
  // What the user typed: the site and the Bar Range. Reading fails on a Bar Range that is
  // not an integer: with a message unless quiet (for the fetches' reports, which can come
  // many times a second); the old value stays.
  bool ReadInput(bool quiet);
  // The site and the Bar Range back in their boxes, as read (the site normalised where a
  // search or lookup did so).
  void ShowInput();
  // m_shown on the rows, the bars, the status and the Go button.
  void ShowState();

  void Abort();
  void StartRetrieval(int engine);
  void OnFinished(int engine, const std::vector<FoundCount>& counts, std::string failureReason,
                  bool answered);
  void StoreCounts(const std::string& site);
  void SetBarRanges();
  void LoadHistory();
  void SaveHistory();
  void WriteChartRange();
  // The fifth row for m_majesticSite, or the offer to download the list.
  void ShowMajesticCount();
  void DownloadMajestic();
  // Reads the engines' hosts from the settings and says which are placeholders.
  void ShowAddressNote();

  core::ProfileStore& m_profile;
  std::string m_dataDir;

  std::array<std::shared_ptr<LinkCountJob>, kEngineCount> m_jobs;
  std::array<std::unique_ptr<net::StatusThrottle>, kEngineCount> m_throttles;
  int m_search = 0;  // numbers the Go clicks: a job's reports count only during its own
  LinkCache m_cache;
  int m_historySize = 0;
  std::vector<std::string> m_engineNames;
  std::vector<std::string> m_engineCounts;

  std::string m_site;    // as typed, until a search or lookup normalises it
  int m_chartRange = 0;  // "Bar Range"
  LinkCounts m_shown;
  std::array<core::settings::EngineHost, kEngineCount> m_hosts;  // read when the tab is entered
  std::array<core::settings::EngineHost, kEngineCount> m_askedHosts;  // by the running fetches

  QComboBox* m_siteBox = nullptr;
  QPushButton* m_goButton = nullptr;
  QPushButton* m_wipeButton = nullptr;
  QPushButton* m_detailsButton = nullptr;
  QLabel* m_shownSiteLabel = nullptr;
  std::array<QLabel*, kEngineCount> m_countLabels{};
  std::array<QProgressBar*, kEngineCount> m_bars{};
  QLabel* m_statusLabel = nullptr;
  QLabel* m_addressNote = nullptr;
  QLineEdit* m_barRangeEdit = nullptr;

  std::unique_ptr<toplists::TopListsService> m_ownLists;
  toplists::TopListsService* m_lists;
  std::string m_majesticSite;  // the site the fifth row answers for
  bool m_majesticWaiting = false;
  QLabel* m_majesticLabel = nullptr;
  QProgressBar* m_majesticBar = nullptr;
  QPushButton* m_majesticDownload = nullptr;
};

}  // namespace ts::linkpop

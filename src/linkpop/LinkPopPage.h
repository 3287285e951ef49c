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
#include "linkpop/Constants.h"
#include "linkpop/LinkCache.h"
#include "linkpop/LinkCountJob.h"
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

 protected:
  void Build() override;

 private:
  // The form's fields, read from and written to the widgets together. Reading fails on a
  // Bar Range that is not an integer: with a message unless quiet (for the fetches'
  // reports, which can come many times a second); the old value stays.
  bool ReadForm(bool quiet);
  void WriteForm();

  void Abort();
  void StartRetrieval(int engine);
  void OnFinished(int engine, const std::vector<FoundCount>& counts, std::string failureReason);
  void StoreCounts(const std::string& site);
  bool IsIdle() const;
  bool AllSlotsEmpty() const;
  void SetBarRanges();
  void SetBarPosition(int engine, int count);
  // Cached counts are shown only when usable; nothing is shown for the others.
  void ShowCount(int engine, const std::string& cached);
  void LoadHistory();
  void SaveHistory();
  void WriteChartRange();
  // The fifth row for m_majesticSite, or the offer to download the list.
  void ShowMajesticCount();
  void DownloadMajestic();

  core::ProfileStore& m_profile;
  std::string m_dataDir;

  std::array<std::shared_ptr<LinkCountJob>, kEngineCount> m_jobs;
  std::array<std::unique_ptr<net::StatusThrottle>, kEngineCount> m_throttles;
  int m_search = 0;  // numbers the Go clicks: a job's reports count only during its own
  LinkCache m_cache;
  int m_historySize = 0;
  std::vector<std::string> m_engineNames;
  std::vector<std::string> m_engineCounts;

  // The form.
  std::string m_site;
  std::string m_statusText;
  std::array<std::string, kEngineCount> m_counts;
  int m_chartRange = 0;
  std::string m_shownSite;

  QComboBox* m_siteBox = nullptr;
  QPushButton* m_goButton = nullptr;
  QPushButton* m_wipeButton = nullptr;
  QPushButton* m_detailsButton = nullptr;
  QLabel* m_shownSiteLabel = nullptr;
  std::array<QLabel*, kEngineCount> m_countLabels{};
  std::array<QProgressBar*, kEngineCount> m_bars{};
  QLabel* m_statusLabel = nullptr;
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

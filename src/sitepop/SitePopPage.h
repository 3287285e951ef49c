#pragma once
// The "Site Pop" tab: a list of sites with their traffic rank and link count, sortable, kept
// in "zedovozu.psy" and saved after every change of the rows. The figures come, as Options
// chooses, from the statistics service's details page, fetched on demand, or from the
// top-site lists, looked up locally (and downloaded when the first Go needs them).
#include <memory>
#include <string>
#include <vector>

#include "controls/PopupMenu.h"
#include "controls/TabPage.h"
#include "core/ProfileStore.h"
#include "net/StatusThrottle.h"
#include "sitepop/SiteList.h"
#include "sitepop/SiteStatsJob.h"
#include "toplists/TopListsService.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ts::controls {
class ReportList;
}

namespace ts::sitepop {

class SitePopPage : public controls::TabPage {
  Q_OBJECT

 public:
  // Without lists of the window's, the page keeps its own.
  SitePopPage(core::ProfileStore& profile, std::string dataDir, QWidget* parent = nullptr,
              toplists::TopListsService* lists = nullptr);
  ~SitePopPage() override;

  void Enter() override;
  bool HasGoButton() const override { return true; }
  // Fetches the typed site's statistics (or looks it up in the lists), or aborts the fetch
  // or the lists' download running.
  void Go() override;
  void Add();
  // "Check Again": with the lists, every selected row at once; else Go.
  void CheckAgain();
  bool UsesTopLists() const;

  // Puts the site into the list (updating the matching row unless keepExisting) and saves.
  void RecordSiteResult(const std::string& site, int rank, int links, bool keepExisting);
  void RecordSiteTexts(const std::string& site, const std::string& rankText,
                       const std::string& linksText, bool keepExisting);
  // 0 rank, 1 site, 2 links; any other key only saves.
  void SortSites(int key);
  void SaveSiteList();
  void LoadSiteList();

  // The popup "SPYPOP": the list shows it on a right click, the page from its Menu button.
  // Items that need rows are greyed when the list is empty, those that need a current row
  // when there is no valid one.
  controls::Menu SiteMenu();
  // A fetch's phase or progress text, without its line ends.
  void ShowStatusText(const std::string& text);

  const SiteRows& Rows() const { return m_rows; }
  controls::ReportList* List() const { return m_list; }
  QLineEdit* AddressEdit() const { return m_addressEdit; }
  QPushButton* GoButton() const { return m_goButton; }
  QPushButton* AddButton() const { return m_addButton; }
  QPushButton* MenuButton() const { return m_menuButton; }
  QLabel* StatusLabel() const { return m_statusLabel; }
  QLabel* Heading() const { return m_heading; }
  QProgressBar* ListProgress() const { return m_listProgress; }
  QLabel* RefreshNote() const { return m_refreshNote; }
  QPushButton* RefreshButton() const { return m_refreshButton; }
  std::string SiteListPath() const;
  bool IsFetching() const { return m_fetching; }

 protected:
  void Build() override;

 private:
  void Delete();
  void ClearAll();
  void CopySelection();
  void CopyAll();
  void BrowseWebsite();
  void OpenAlexaData();
  void ShowMenuButtonMenu();
  void OnFinished(const std::string& site, const SiteResult& outcome);
  void OnRowClick(int row);
  void ShowStatus(const std::string& text);
  // Whether a fetch or the lists' download runs, and the Go button's caption with it.
  void ShowFetching(bool fetching);
  void ShowRow(int row);
  void ShowAllRows();
  std::vector<std::string> RowTexts(std::size_t row) const;
  bool CurrentRowValid() const;
  // Shows a recorded row; false when the list was full.
  bool ShowOutcome(const RecordOutcome& outcome);
  void LookUpInLists(const std::vector<std::string>& sites);
  void StartListDownload();
  void EndListDownload();
  void OnListsFinished();
  void ShowSource();

  core::ProfileStore& m_profile;
  std::string m_dataDir;
  std::unique_ptr<toplists::TopListsService> m_ownLists;
  toplists::TopListsService* m_lists;
  bool m_fetching = false;                  // Go reads "Abort"
  bool m_waitingForLists = false;           // Go is waiting for the lists' download
  bool m_listsDownloadTried = false;        // a Go starts it once; Options again
  std::vector<std::string> m_pendingSites;  // what to look up once they are here
  std::shared_ptr<SiteStatsJob> m_job;      // the running fetch
  int m_generation = 0;                     // a job's signals count only while it is the latest
  net::StatusThrottle m_throttle;
  SiteRows m_rows;             // the list's rows, in list order
  core::LegacyTexts m_legacy;  // Windows texts of the file read, saved back as they were

  QLineEdit* m_addressEdit = nullptr;
  QPushButton* m_goButton = nullptr;
  QPushButton* m_addButton = nullptr;
  QPushButton* m_menuButton = nullptr;
  QLabel* m_statusLabel = nullptr;
  QLabel* m_heading = nullptr;
  QProgressBar* m_listProgress = nullptr;
  QLabel* m_refreshNote = nullptr;
  QPushButton* m_refreshButton = nullptr;
  controls::ReportList* m_list = nullptr;
};

}  // namespace ts::sitepop

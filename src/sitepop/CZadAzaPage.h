#pragma once
// The "Site Pop" tab: a list of sites with their traffic rank and link count, fetched on
// demand from the statistics service, sortable, kept in "zedovozu.psy" and saved after every
// change of the rows.
#include <string>

#include "net/DownloadJob.h"
#include "platform/Page.h"
#include "core/ProfileStore.h"
#include "sitepop/SiteList.h"
#include "sitepop/SiteStatsWorker.h"

class QPushButton;

namespace ts {

class CDrawList;

class CZadAzaPage : public CPropertyPage {
public:
  CZadAzaPage(ProfileStore& profile, std::string dataDir);
  ~CZadAzaPage() override;

  bool HasGoButton() const override { return true; }
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id) override;

  // Puts the site into the list (updating the matching row unless keepExisting) and saves.
  void RecordSiteResult(const std::string& site, int rank, int links, bool keepExisting);
  // 0 rank, 1 site, 2 links; any other key only saves.
  void SortSites(int key);
  void SaveSiteList();
  void LoadSiteList();

  const sitepop::SiteRows& Rows() const { return m_rows; }
  CDrawList* List() const { return m_list; }
  std::string SiteListPath() const;
  bool IsFetching() const;

protected:
  void BuildControls(QWidget* page) override;

private:
  void OnGo();
  void OnAdd();
  void OnDelete();
  void OnClearAll();
  void OnCopySelection();
  void OnCopyAll();
  void OnBrowseWebsite();
  void OnOpenAlexaData();
  void OnMenuButton();
  void OnSiteResult(const sitepop::SiteStatsResult& result);
  void OnRowClick(int row);
  void OnStatusText(const char* text);
  void ShowHint();
  void ShowRow(int row);
  bool CurrentRowValid() const;
  void SetGoCaption(const char* caption);

  std::string m_dataDir;
  JobRef m_job;  // the running fetch, for Abort only
  QPushButton* m_menuButton = nullptr;
  QPushButton* m_goButton = nullptr;
  CDrawList* m_list = nullptr;
  std::string m_address;
  std::string m_status;
  sitepop::SiteRows m_rows;  // the list's rows, in list order
};

}  // namespace ts

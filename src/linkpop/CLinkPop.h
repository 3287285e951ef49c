#pragma once
// The "Link Pop" tab: how many pages link to a site, according to four engines, as counts
// and bars, with a cache of the counts and a drop-down history of the sites.
#include <string>
#include <vector>

#include "linkpop/LinkCache.h"
#include "linkpop/LinkPopWorker.h"
#include "platform/Page.h"
#include "core/ProfileStore.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace ts {

class CLinkPop : public CPropertyPage {
public:
  CLinkPop(ProfileStore& profile, std::string dataDir);
  ~CLinkPop() override;

  bool HasGoButton() const override { return true; }
  bool OnInitDialog() override;
  bool OnKillActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id) override;

  void OnGo();
  void OnWipeCache();
  void OnDetails();
  void OpenLinkQuery(int engine);
  void ShowCachedCounts();

  std::string CacheFileName() const;
  const linkpop::LinkCache& Cache() const { return m_cache; }

protected:
  void BuildControls(QWidget* page) override;

private:
  void Abort();
  void StartRetrieval(int engine);
  void OnStatusText(const std::string& text);
  void OnLinkCount(WPARAM engine, const std::string& text);
  void OnLinkStore(const std::string& site);
  void OnWorkersDone();
  bool IsIdle() const;
  bool HoldsJob(int engine) const;
  std::string& CountText(int engine);
  QProgressBar* Bar(int engine) const;
  void SetBarRanges();
  void SetBarPosition(int engine, int count);
  // Cached counts are shown only when usable; nothing is shown for the others.
  void ShowCount(int engine, const std::string& cached);
  void NormalizeSite();
  void LoadHistory();
  void SaveHistory();
  void WriteChartRange();
  // Reads the controls without the Bar Range message: for the workers' messages, which can
  // arrive many times a second.
  bool ReadControlsQuietly();

  ProfileStore& profile_;
  std::string dataDir_;
  bool quietExchange_ = false;

  linkpop::LinkSlotsRef m_jobs;
  int m_search = 0;  // numbers the Go clicks; see WM_LINK_WORKER_COUNT
  linkpop::LinkCache m_cache;
  int m_historySize = 0;
  std::vector<std::string> m_engineNames;
  std::vector<std::string> m_engineCounts;
  QPushButton* m_detailsButton = nullptr;
  QProgressBar* m_googleBar = nullptr;
  QProgressBar* m_msnBar = nullptr;
  QProgressBar* m_altaVistaBar = nullptr;
  QProgressBar* m_lycosBar = nullptr;
  QPushButton* m_goButton = nullptr;
  QLabel* m_statusStatic = nullptr;
  QComboBox* m_siteBox = nullptr;
  std::string m_site;
  std::string m_statusText;
  std::string m_altaVistaCount;
  std::string m_lycosCount;
  std::string m_msnCount;
  std::string m_googleCount;
  int m_chartRange = 0;
  std::string m_shownSite;
};

}  // namespace ts

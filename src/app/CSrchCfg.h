#pragma once
// The Options tab: history size, cache and drop-down list settings. It keeps no state of its
// own beyond the values shown; the settings store is written when the tab is left (and
// "Clear Cache at Start" at once when clicked).
#include "platform/Page.h"
#include "core/ProfileStore.h"

namespace ts {

class CSpinButtonCtrl;

class CSrchCfg : public CPropertyPage {
public:
  // Control ids.
  static constexpr int IDC_HISTORY_SIZE = 1012;
  static constexpr int IDC_HISTORY_SPIN = 1013;
  static constexpr int IDC_CLEAR_CACHE = 1015;
  static constexpr int IDC_SHARED_DDL = 1035;
  static constexpr int IDC_CLEAR_LINK_DDL = 1046;
  static constexpr int IDC_PRO = 1053;
  static constexpr int IDC_WIPE_DATABASE = 1055;
  static constexpr int IDC_BACKUP_URL = 1061;
  static constexpr int IDC_LOCAL_GROUP = 1063;

  explicit CSrchCfg(ProfileStore& profile);

  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnCommand(int id) override;

  CSpinButtonCtrl* Spin() const { return m_spin; }

  int m_historySize = 0;
  int m_clearCacheAtStart = 0;
  int m_sharedDDL = 0;
  int m_clearLinkPopDDL = 0;
  int m_gotoBackupUrl = 0;

protected:
  void BuildControls(QWidget* page) override;

private:
  void WriteSettings();
  ProfileStore& m_profile;
  CSpinButtonCtrl* m_spin = nullptr;
};

}  // namespace ts

#pragma once
// The Options tab: history size, cache and drop-down list settings. It keeps no state of its
// own beyond the values shown; the settings store is written when the tab is left (and
// "Clear Cache at Start" at once when clicked).
#include "controls/TabPage.h"
#include "core/ProfileStore.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ts::controls {
class UpDownButtons;
}

namespace ts::app {

class OptionsPage : public controls::TabPage {
  Q_OBJECT

 public:
  explicit OptionsPage(ProfileStore& profile, QWidget* parent = nullptr);

  void Enter() override;
  bool Leave() override;

  QLineEdit* HistorySizeEdit() const { return m_historyEdit; }
  controls::UpDownButtons* Spin() const { return m_spin; }
  QCheckBox* SharedDropDownBox() const { return m_sharedBox; }
  QCheckBox* ClearCacheBox() const { return m_clearCacheBox; }
  QCheckBox* ClearLinkDropDownBox() const { return m_clearLinkBox; }
  QCheckBox* AlternateAddressBox() const { return m_backupBox; }
  QPushButton* ProButton() const { return m_proButton; }
  QPushButton* WipeButton() const { return m_wipeButton; }
  QGroupBox* LocalGroup() const { return m_localGroup; }

  int m_historySize = 0;
  int m_clearCacheAtStart = 0;
  int m_sharedDDL = 0;
  int m_clearLinkPopDDL = 0;
  int m_gotoBackupUrl = 0;

 protected:
  void Build() override;

 private:
  // The values from the widgets: the check boxes always, the history size when it is an
  // integer (false, with a message, when it is not).
  bool ReadForm();
  void WriteForm();
  void WriteSettings();
  void OnClearCacheClicked();

  ProfileStore& m_profile;
  QLineEdit* m_historyEdit = nullptr;
  controls::UpDownButtons* m_spin = nullptr;
  QCheckBox* m_sharedBox = nullptr;
  QCheckBox* m_clearCacheBox = nullptr;
  QCheckBox* m_clearLinkBox = nullptr;
  QCheckBox* m_backupBox = nullptr;
  QPushButton* m_proButton = nullptr;
  QPushButton* m_wipeButton = nullptr;
  QGroupBox* m_localGroup = nullptr;
};

}  // namespace ts::app

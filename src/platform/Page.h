#pragma once
// Property pages and the property sheet that holds them as tabs.
//
// A page object exists for the whole run; its widgets (its "window") are built only when its
// tab is first shown: BuildControls() creates them and registers each under its control id,
// then OnInitDialog() runs. Values move between controls and members with UpdateData and the
// DDX_ functions, as a dialog's data exchange does.
#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/Window.h"

class QAbstractButton;
class QDialog;
class QEventLoop;
class QHBoxLayout;
class QPushButton;
class QTabWidget;

namespace ts {

class CPropertySheet;
class CPropertyPage;

class CDataExchange {
public:
  CDataExchange(CPropertyPage* page, bool saveAndValidate)
      : m_pDlgWnd(page), m_bSaveAndValidate(saveAndValidate) {}
  CPropertyPage* m_pDlgWnd;
  bool m_bSaveAndValidate;
  bool m_failed = false;
  // Reports the failure on the control and stops the exchange.
  void Fail(int controlId);
};

// Text of an edit, static, button, group box or check box; a combo box's edit text.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// An integer field ("%d"); a value that is not an integer gives "Please enter an integer."
// and fails the exchange, leaving value as it was.
void DDX_Text(CDataExchange* pDX, int id, int& value);
// Check box: 0 clear, 1 ticked.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// Combo box text. Towards the control: selects the first list entry that begins with value
// (ignoring case), else sets the edit text to value.
void DDX_CBString(CDataExchange* pDX, int id, std::string& value);
// Combo box edit text, both ways, exactly.
void DDX_CBText(CDataExchange* pDX, int id, std::string& value);

inline constexpr const char* kEnterIntegerMessage = "Please enter an integer.";

class CPropertyPage : public CWnd {
public:
  explicit CPropertyPage(std::string caption);
  ~CPropertyPage() override;

  const std::string& Caption() const { return caption_; }
  // The page's widget once created, else null.
  QWidget* Widget() const { return widget_; }
  bool IsCreated() const { return widget_ != nullptr; }
  CPropertySheet* GetParentSheet() const { return sheet_; }

  // Builds the widgets into parent and runs OnInitDialog. Called by the sheet (or tests).
  QWidget* Create(QWidget* parent);
  // The window goes away (the sheet is closing): messages no longer reach the page.
  void OnDestroyWindow();

  virtual bool OnInitDialog();  // default: UpdateData(false)
  virtual bool OnSetActive();   // default: true
  virtual bool OnKillActive();  // default: UpdateData(true); false keeps the tab active
  virtual void DoDataExchange(CDataExchange* pDX);
  bool UpdateData(bool saveAndValidate = true);

  // What the main window needs to know of a page for its routing: pages with a Go button
  // (command IDC_GO) take Enter; keyword tabs look up their current row on a double click.
  virtual bool HasGoButton() const { return false; }
  virtual void LookupCurrentRow() {}

  // Handles WM_SETTEXT (wParam = control id, lParam = const char*), then WM_COMMAND.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void RegisterControl(int id, QWidget* control);
  QWidget* GetDlgItem(int id) const;
  std::string GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const std::string& text);
  // A click on the button sends WM_COMMAND with id to this page.
  void ConnectCommand(QAbstractButton* button, int id);

protected:
  virtual void BuildControls(QWidget* page) = 0;

private:
  friend class CPropertySheet;
  std::string caption_;
  QPointer<QWidget> widget_;
  CPropertySheet* sheet_ = nullptr;
  std::map<int, QPointer<QWidget>> controls_;
};

class CPropertySheet : public CWnd {
public:
  explicit CPropertySheet(std::string caption);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  int GetActiveIndex() const { return active_; }
  CPropertyPage* GetActivePage() const { return GetPage(active_); }
  // Leaves the active page (which may refuse) and shows the given one. False if refused.
  bool SetActivePage(int index);
  bool SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
  std::string GetTabText(int index) const;
  void SetTabText(int index, const std::string& text);

  // Builds the window (without running it) and calls OnInitDialog.
  void Create();
  // Builds the window if needed, shows it and runs it until EndDialog. Hiding the window
  // (to the tray) does not end the run.
  int DoModal();
  void EndDialog(int result);
  // Ends the window: every page is told its window is gone.
  void DestroyWindow();
  QDialog* Dialog() const { return dialog_; }
  QTabWidget* Tabs() const { return tabs_; }
  // Adds a push button to the bottom row, right of those added before.
  QPushButton* AddButton(int id, const std::string& text);

  virtual bool OnInitDialog();
  // Commands the sheet does not handle go to the active page. IDCANCEL ends the sheet.
  bool OnCommand(int id) override;

private:
  void OnTabChanged(int index);
  void ActivatePage(int index);
  void FocusFirstInput();
  // Ctrl+Tab / Ctrl+PgDn: +1, Ctrl+Shift+Tab / Ctrl+PgUp: -1, wrapping round.
  void StepTab(int delta);
  std::string caption_;
  std::vector<CPropertyPage*> pages_;
  std::vector<QWidget*> containers_;
  QDialog* dialog_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QHBoxLayout* buttonRow_ = nullptr;
  int active_ = -1;
  bool reverting_ = false;
  int result_ = 0;
  bool ended_ = false;
  QEventLoop* loop_ = nullptr;
};

}  // namespace ts

// The "Site Pop" page without the network: adding, the list commands, the menu, the file.
#include "sitepop/CZadAzaPage.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/CDrawList.h"
#include "net/OpenAddress.h"
#include "core/Archive.h"
#include "platform/Clipboard.h"
#include "core/FileIo.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "sitepop/Constants.h"
#include "support/TestUtil.h"

namespace ts {

using namespace sitepop;

namespace {

class SitePopPage : public ::testing::Test {
protected:
  SitePopPage() {
    SetMessageBoxResponder([this](const std::string& text, unsigned type) {
      boxes.push_back(text);
      boxTypes.push_back(type);
      return boxAnswer;
    });
    SetOpenAddressResponder([this](const std::string& address, int show) {
      opened.push_back(address);
      EXPECT_EQ(show, SW_SHOW);
      return kOpenSucceeded;
    });
    SetMenuResponder([this](const MenuRequest& request) {
      ++menus;
      greyed = request.disabled;
      return menuAnswer;
    });
    host.resize(600, 400);
    host.show();
  }
  ~SitePopPage() override {
    page.reset();
    SetMessageBoxResponder(nullptr);
    SetMenuResponder(nullptr);
    SetOpenAddressResponder(nullptr);
  }

  void Open() {
    page = std::make_unique<CZadAzaPage>(profile, dir.path());
    QWidget* w = page->Create(&host);
    w->resize(host.size());
    w->show();
    test::Pump(5);
  }
  void Restart() {
    page.reset();
    Open();
  }
  void Type(const std::string& text) { page->SetDlgItemText(IDC_SITE_ADDRESS, text); }
  void Add(const std::string& text) {
    Type(text);
    Command(IDC_SITE_ADD);
  }
  void Command(int id) { page->WindowProc(WM_COMMAND, static_cast<WPARAM>(id), 0); }
  std::string Address() const { return page->GetDlgItemText(IDC_SITE_ADDRESS); }
  std::string Status() const { return page->GetDlgItemText(IDC_SITE_STATUS); }
  CDrawList* List() const { return page->List(); }
  std::vector<std::string> Row(int row) const { return List()->GetRowTexts(row); }
  std::vector<std::string> SiteColumn() const {
    std::vector<std::string> sites;
    for (int r = 0; r < List()->GetItemCount(); ++r) sites.push_back(List()->GetItemText(r, 2));
    return sites;
  }
  SiteRows FileRows() const { return LoadSiteList(dir.file(kSiteListFile)).rows; }
  bool FileExists() const {
    std::string bytes;
    return ReadWholeFile(dir.file(kSiteListFile), bytes);
  }
  void WriteFile(const SiteRows& rows) { ASSERT_TRUE(SaveSiteList(dir.file(kSiteListFile), rows)); }
  void ClickRow(int row) {
    const QRect cell = List()->visualRect(List()->model()->index(row, 2));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
    test::Pump(5);
  }
  void ClickBelowRows() {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                      QPoint(100, List()->viewport()->height() - 3));
    test::Pump(5);
  }

  test::TempDataDir dir;
  MemoryProfileStore profile;
  QWidget host;
  std::unique_ptr<CZadAzaPage> page;
  std::vector<std::string> boxes;
  std::vector<unsigned> boxTypes;
  int boxAnswer = IDOK;
  std::vector<std::string> opened;
  int menus = 0;
  std::set<int> greyed;
  int menuAnswer = 0;
};

TEST_F(SitePopPage, StartsEmptyWithItsTextsAndColumns) {
  Open();
  EXPECT_EQ(page->Caption(), "Site Pop");
  EXPECT_EQ(Status(), "Right click within the list for more options.");
  EXPECT_EQ(page->GetDlgItemText(IDC_GO), "&Go");
  EXPECT_EQ(page->GetDlgItemText(IDC_SITE_ADD), "&Add");
  EXPECT_EQ(page->GetDlgItemText(IDC_SITE_MENU), "&Menu");
  EXPECT_TRUE(page->HasGoButton());
  EXPECT_EQ(List()->GetItemCount(), 0);
  EXPECT_EQ(List()->GetColumnCount(), 4);
  const char* headings[] = {"SlNo.", "Rank", "Site URL", "Links"};
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(List()->model()->headerData(c, Qt::Horizontal).toString().toStdString(), headings[c]);
  EXPECT_EQ(List()->columnWidth(0), 60);
  // The rank column fits "< 100000" inside the cell insets of two space widths a side.
  const QFontMetrics metrics(List()->font());
  EXPECT_GE(List()->columnWidth(1),
            metrics.horizontalAdvance("< 100000") + 4 * metrics.horizontalAdvance(' '));
  EXPECT_EQ(List()->columnWidth(3), 60);
  EXPECT_FALSE(FileExists());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SitePopPage, AddStoresTheSiteWithoutSchemeAndSavesAndSurvivesRestart) {
  Open();
  Add("HTTP://Example.COM/");
  Add("https://secure.example");
  ASSERT_EQ(List()->GetItemCount(), 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "0", "Example.COM/", "0"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "0", "https://secure.example", "0"}));
  EXPECT_EQ(Address(), "https://secure.example");  // the box keeps what was typed
  EXPECT_EQ(List()->GetSelectedRows(), std::vector<int>{1});
  EXPECT_EQ(FileRows().size(), 2u);

  Restart();
  EXPECT_EQ(SiteColumn(), (std::vector<std::string>{"Example.COM/", "https://secure.example"}));
  EXPECT_EQ(Row(1)[0], "2");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SitePopPage, AddingAgainOnlySelectsTheRowThatNamesTheSite) {
  WriteFile({{"www.example.com", "0", "0"}, {"other.example", "57", "300"}});
  Open();
  Add("example.com");  // contained in a 0/0 row: that row
  EXPECT_EQ(List()->GetItemCount(), 2);
  EXPECT_EQ(List()->GetSelectedRows(), std::vector<int>{0});
  Add("OTHER.example");  // equal ignoring case: nothing changes, not even the numbers
  EXPECT_EQ(List()->GetItemCount(), 2);
  EXPECT_EQ(List()->GetSelectedRows(), std::vector<int>{1});
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "57", "other.example", "300"}));
  Add("");  // the 0/0 row again
  EXPECT_EQ(List()->GetItemCount(), 2);
  EXPECT_EQ(List()->GetSelectedRows(), std::vector<int>{0});
}

TEST_F(SitePopPage, AddWithEmptyBoxAppendsAnEmptySiteWhenNoZeroRowExists) {
  WriteFile({{"a.example", "5", "6"}});
  Open();
  Add("");
  ASSERT_EQ(List()->GetItemCount(), 2);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "0", "", "0"}));
}

TEST_F(SitePopPage, SortCommandsAndHeadingsKeepSerialNumbers) {
  WriteFile({{"b.example", "< 100000", "25"},
             {"a.example", "57", "-"},
             {"C.example", "-", "300"},
             {"d.example", "1200", "0"}});
  Open();
  Command(ID_SITE_SORT_RANK);
  EXPECT_EQ(SiteColumn(), (std::vector<std::string>{"C.example", "a.example", "d.example", "b.example"}));
  Command(ID_SITE_SORT_LINKS);
  EXPECT_EQ(SiteColumn(), (std::vector<std::string>{"C.example", "b.example", "a.example", "d.example"}));
  Command(ID_SITE_SORT_SITE);
  EXPECT_EQ(SiteColumn(), (std::vector<std::string>{"a.example", "b.example", "C.example", "d.example"}));
  for (int r = 0; r < 4; ++r) EXPECT_EQ(List()->GetItemText(r, 0), std::to_string(r + 1));
  EXPECT_EQ(FileRows()[0].site, "a.example");

  List()->horizontalHeader()->sectionClicked(1);  // "Rank"
  EXPECT_EQ(SiteColumn()[0], "C.example");
  EXPECT_EQ(FileRows()[0].site, "C.example");
  List()->horizontalHeader()->sectionClicked(3);  // "Links"
  EXPECT_EQ(SiteColumn()[0], "C.example");
  EXPECT_EQ(SiteColumn()[1], "b.example");
}

TEST_F(SitePopPage, SerialHeadingOnAnEmptyListOnlyWritesTheFile) {
  Open();
  EXPECT_FALSE(FileExists());
  List()->horizontalHeader()->sectionClicked(0);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir.file(kSiteListFile), bytes));
  EXPECT_EQ(bytes, std::string("\0\0", 2));
}

TEST_F(SitePopPage, DeleteNeedsACurrentRowAndRenumbers) {
  WriteFile({{"a.example", "1", "1"}, {"b.example", "2", "2"}, {"c.example", "3", "3"}});
  Open();
  Command(ID_SITE_DELETE);  // no current row yet
  EXPECT_EQ(List()->GetItemCount(), 3);
  ClickRow(1);
  Command(ID_SITE_DELETE);
  EXPECT_EQ(SiteColumn(), (std::vector<std::string>{"a.example", "c.example"}));
  EXPECT_EQ(List()->GetItemText(1, 0), "2");
  EXPECT_EQ(FileRows().size(), 2u);
}

TEST_F(SitePopPage, ClearAllAsksAndOnlyYesClears) {
  WriteFile({{"a.example", "1", "1"}});
  Open();
  for (int answer : {IDNO, IDCANCEL}) {
    boxAnswer = answer;
    Command(ID_SITE_CLEAR_ALL);
    EXPECT_EQ(List()->GetItemCount(), 1);
  }
  boxAnswer = IDYES;
  Command(ID_SITE_CLEAR_ALL);
  EXPECT_EQ(List()->GetItemCount(), 0);
  EXPECT_EQ(boxes, std::vector<std::string>(3, "Delete all entries! Are you sure?"));
  EXPECT_EQ(boxTypes[0] & 0xF, MB_YESNOCANCEL);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir.file(kSiteListFile), bytes));
  EXPECT_EQ(bytes, std::string("\0\0", 2));
}

TEST_F(SitePopPage, CopyTexts) {
  WriteFile({{"a.example", "57", "300"}, {"b.example/", "< 100000", "0"}});
  Open();
  CopyTextToClipboard("before");
  Command(ID_SITE_COPY_SELECTION);  // no current row: nothing
  EXPECT_EQ(ClipboardText(), "before");
  Command(ID_SITE_COPY_ALL);
  EXPECT_EQ(ClipboardText(), "URL, Rank\r\nhttp://a.example, 57\r\nhttp://b.example/, < 100000\r\n");
  ClickRow(1);
  Command(ID_SITE_COPY_SELECTION);
  EXPECT_EQ(ClipboardText(), "URL: http://b.example/, Rank: < 100000");
}

TEST_F(SitePopPage, BrowseWebsiteAndOpenAlexaData) {
  WriteFile({{"www.a.example/x", "1", "1"}});
  Open();
  Command(ID_SITE_BROWSE);  // no current row
  EXPECT_TRUE(opened.empty());
  ClickRow(0);
  Command(ID_SITE_BROWSE);
  Type("http://b.example");
  Command(ID_SITE_OPEN_ALEXA);  // the box as typed, encoded
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "http://www.a.example/x",
                        "http://www.alexa.example/data/details?url=http%3A%2F%2Fb.example"}));
}

TEST_F(SitePopPage, RowClicksFillOrEmptyTheAddressBox) {
  WriteFile({{"a.example", "1", "1"}, {"b.example", "2", "2"}});
  Open();
  ClickRow(1);
  EXPECT_EQ(Address(), "b.example");
  EXPECT_EQ(List()->GetSelectedRows(), std::vector<int>{1});
  ClickBelowRows();
  EXPECT_EQ(Address(), "");
  // A row chosen with the keyboard becomes current without changing the box.
  List()->setFocus();
  ClickRow(0);
  QTest::keyClick(List()->viewport(), Qt::Key_Down);
  EXPECT_EQ(List()->GetCurrentRow(), 1);
  EXPECT_EQ(Address(), "a.example");
}

TEST_F(SitePopPage, MenuButtonGreyingAndCommands) {
  Open();
  Command(IDC_SITE_MENU);
  ASSERT_EQ(menus, 1);
  EXPECT_EQ(greyed.size(), 10u);  // empty list: every command item

  WriteFile({{"a.example", "1", "1"}});
  Restart();
  Command(IDC_SITE_MENU);
  EXPECT_EQ(greyed, (std::set<int>{ID_SITE_DELETE, ID_SITE_CHECK_AGAIN, ID_SITE_OPEN_ALEXA,
                                   ID_SITE_BROWSE, ID_SITE_COPY_SELECTION}));
  ClickRow(0);
  menuAnswer = ID_SITE_COPY_SELECTION;
  Command(IDC_SITE_MENU);
  EXPECT_TRUE(greyed.empty());
  ASSERT_TRUE(test::WaitUntil([] { return ClipboardText() == "URL: http://a.example, Rank: 1"; }));
}

TEST_F(SitePopPage, RightClickMenuOnTheListReachesThePage) {
  WriteFile({{"a.example", "1", "1"}, {"b.example", "2", "2"}});
  Open();
  menuAnswer = ID_SITE_DELETE;
  const QRect cell = List()->visualRect(List()->model()->index(0, 2));
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, cell.center());
  ASSERT_TRUE(test::WaitUntil([&] { return List()->GetItemCount() == 1; }));
  EXPECT_EQ(SiteColumn(), std::vector<std::string>{"b.example"});
}

TEST_F(SitePopPage, StatusTextLosesLineEnds) {
  Open();
  page->WindowProc(WM_STATUSTEXT, STATUSTEXT_WPARAM,
                   reinterpret_cast<LPARAM>("1234 bytes\r\n transferred\r\n"));
  EXPECT_EQ(Status(), "1234 bytes transferred");
}

TEST_F(SitePopPage, DamagedFileShowsTheMessageOnceKeepsRowsAndIsRewrittenByTheNextChange) {
  ArchiveWriter out;
  out.WriteU16(3);
  for (const char* s : {"a.example", "1", "2", "b.example", "3"}) out.WriteString(s);
  ASSERT_TRUE(SaveWholeFile(dir.file(kSiteListFile), out.Bytes()));
  Open();
  EXPECT_EQ(boxes, std::vector<std::string>{kArchiveEndOfFileMessage});
  EXPECT_EQ(SiteColumn(), std::vector<std::string>{"a.example"});
  EXPECT_FALSE(FileExists());
  Add("c.example");
  EXPECT_EQ(FileRows(), (SiteRows{{"a.example", "1", "2"}, {"c.example", "0", "0"}}));
  Restart();
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SitePopPage, FullListRefusesNewSitesWithAMessage) {
  SiteRows rows(static_cast<std::size_t>(kMaxSiteRows), SiteRow{"x.example", "7", "7"});
  rows[0].site = "first.example";
  WriteFile(rows);
  Open();
  ASSERT_EQ(List()->GetItemCount(), kMaxSiteRows);
  Add("new.example");
  EXPECT_EQ(boxes, std::vector<std::string>{kListFullMessage});
  EXPECT_EQ(List()->GetItemCount(), kMaxSiteRows);
  Add("first.example");  // a listed site is still found
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(List()->GetSelectedRows(), std::vector<int>{0});
  EXPECT_EQ(FileRows().size(), static_cast<std::size_t>(kMaxSiteRows));
}

}  // namespace
}  // namespace ts

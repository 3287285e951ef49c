// The "Site Pop" page without the network: adding, the list commands, the menu, the file.
#include "sitepop/SitePopPage.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/Clipboard.h"
#include "controls/MessageBox.h"
#include "controls/PopupMenu.h"
#include "controls/ReportList.h"
#include "core/Archive.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "net/OpenAddress.h"
#include "sitepop/Constants.h"
#include "support/TestUtil.h"

namespace ts::sitepop {

namespace {

using controls::ClipboardText;
using controls::CopyTextToClipboard;

// The texts of the menu's items (sub-menus' too), and of those greyed.
void Texts(const controls::Menu& menu, std::vector<std::string>& all,
           std::set<std::string>& greyed) {
  for (const controls::MenuItem& item : menu) {
    Texts(item.items, all, greyed);
    if (item.IsSeparator() || !item.items.empty()) continue;
    all.push_back(item.text);
    if (!item.enabled) greyed.insert(item.text);
  }
}

const std::set<std::string> kNeedRow = {"&Delete", "Check A&gain", "&Open Alexa Data",
                                        "&Browse Website", "&Copy Selection"};

class SitePopPageTest : public ::testing::Test {
 protected:
  SitePopPageTest() {
    core::settings::ChooseSitePopSource(profile, core::settings::kSourceDetailsPage);
    controls::SetMessageBoxHook([this](const controls::MessageRequest& request) {
      boxes.push_back(request.text);
      boxTypes.push_back(request.buttons);
      return boxAnswer;
    });
    net::SetOpenAddressResponder([this](const std::string& address) {
      opened.push_back(address);
      return net::OpenResult::Opened;
    });
    controls::SetMenuHook([this](const controls::Menu& menu, QPoint) {
      ++menus;
      items.clear();
      greyed.clear();
      Texts(menu, items, greyed);
      return controls::FindMenuItem(menu, menuAnswer);
    });
    host.resize(600, 400);
    host.show();
  }
  ~SitePopPageTest() override {
    page.reset();
    controls::SetMessageBoxHook(nullptr);
    controls::SetMenuHook(nullptr);
    net::SetOpenAddressResponder(nullptr);
  }

  void Open() {
    page = std::make_unique<SitePopPage>(profile, dir.path(), &host);
    page->EnsureBuilt();
    page->resize(host.size());
    page->show();
    test::Pump(5);
  }
  void Restart() {
    page.reset();
    Open();
  }
  void Type(const std::string& text) { page->AddressEdit()->setText(QString::fromStdString(text)); }
  void Add(const std::string& text) {
    Type(text);
    QTest::mouseClick(page->AddButton(), Qt::LeftButton);
  }
  // Chooses the item from the site menu, as the list's and the Menu button's menus offer it.
  void Command(const std::string& text) {
    menuAnswer = text;
    controls::ShowPopupMenu(page->SiteMenu(), QPoint());
    test::Pump(5);
  }
  std::string Address() const { return page->AddressEdit()->text().toStdString(); }
  std::string Status() const { return page->StatusLabel()->text().toStdString(); }
  controls::ReportList* List() const { return page->List(); }
  std::vector<std::string> Row(int row) const { return test::RowTexts(*List(), row); }
  std::vector<std::string> SiteColumn() const {
    std::vector<std::string> sites;
    for (int r = 0; r < test::RowCount(*List()); ++r)
      sites.push_back(test::CellText(*List(), r, 2));
    return sites;
  }
  SiteRows FileRows() const { return LoadSiteList(dir.file(kSiteListFile)).rows; }
  bool FileExists() const {
    std::string bytes;
    return core::ReadWholeFile(dir.file(kSiteListFile), bytes);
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
  core::MemoryProfileStore profile;
  QWidget host;
  std::unique_ptr<SitePopPage> page;
  std::vector<std::string> boxes;
  std::vector<controls::Buttons> boxTypes;
  controls::Answer boxAnswer = controls::Answer::Ok;
  std::vector<std::string> opened;
  int menus = 0;
  std::vector<std::string> items;
  std::set<std::string> greyed;
  std::string menuAnswer;
};

TEST_F(SitePopPageTest, StartsEmptyWithItsTextsAndColumns) {
  Open();
  EXPECT_EQ(page->Caption(), "Site Pop");
  EXPECT_EQ(Status(), "Right click within the list for more options.");
  EXPECT_EQ(page->GoButton()->text(), "&Go");
  EXPECT_EQ(page->AddButton()->text(), "&Add");
  EXPECT_EQ(page->MenuButton()->text(), "&Menu");
  EXPECT_TRUE(page->HasGoButton());
  EXPECT_EQ(test::RowCount(*List()), 0);
  EXPECT_EQ(List()->model()->columnCount(), 4);
  const char* headings[] = {"SlNo.", "Rank", "Site URL", "Links"};
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(List()->model()->headerData(c, Qt::Horizontal).toString().toStdString(), headings[c]);
  EXPECT_EQ(List()->columnWidth(0), 60);
  // The rank column fits "< 100000" inside the cell insets of two space widths a side.
  const QFontMetrics metrics(List()->font());
  EXPECT_GE(List()->columnWidth(1),
            metrics.horizontalAdvance("< 100000") + 4 * metrics.horizontalAdvance(' '));
  // So does the links column a six-digit count, as the top sites have from the Majestic list.
  EXPECT_GE(List()->columnWidth(3),
            metrics.horizontalAdvance("999999") + 4 * metrics.horizontalAdvance(' '));
  EXPECT_FALSE(FileExists());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SitePopPageTest, AddStoresTheSiteWithoutSchemeAndSavesAndSurvivesRestart) {
  Open();
  Add("HTTP://Example.COM/");
  Add("https://secure.example");
  ASSERT_EQ(test::RowCount(*List()), 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "0", "Example.COM/", "0"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "0", "https://secure.example", "0"}));
  EXPECT_EQ(Address(), "https://secure.example");  // the box keeps what was typed
  EXPECT_EQ(List()->SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(FileRows().size(), 2u);

  Restart();
  EXPECT_EQ(SiteColumn(), (std::vector<std::string>{"Example.COM/", "https://secure.example"}));
  EXPECT_EQ(Row(1)[0], "2");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SitePopPageTest, AddingAgainOnlySelectsTheRowThatNamesTheSite) {
  WriteFile({{"www.example.com", "0", "0"}, {"other.example", "57", "300"}});
  Open();
  Add("example.com");  // contained in a 0/0 row: that row
  EXPECT_EQ(test::RowCount(*List()), 2);
  EXPECT_EQ(List()->SelectedRows(), std::vector<int>{0});
  Add("OTHER.example");  // equal ignoring case: nothing changes, not even the numbers
  EXPECT_EQ(test::RowCount(*List()), 2);
  EXPECT_EQ(List()->SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "57", "other.example", "300"}));
  Add("");  // the 0/0 row again
  EXPECT_EQ(test::RowCount(*List()), 2);
  EXPECT_EQ(List()->SelectedRows(), std::vector<int>{0});
}

TEST_F(SitePopPageTest, AddWithEmptyBoxAppendsAnEmptySiteWhenNoZeroRowExists) {
  WriteFile({{"a.example", "5", "6"}});
  Open();
  Add("");
  ASSERT_EQ(test::RowCount(*List()), 2);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "0", "", "0"}));
}

TEST_F(SitePopPageTest, SortCommandsAndHeadingsKeepSerialNumbers) {
  WriteFile({{"b.example", "< 100000", "25"},
             {"a.example", "57", "-"},
             {"C.example", "-", "300"},
             {"d.example", "1200", "0"}});
  Open();
  Command("&Rank Wise");
  EXPECT_EQ(SiteColumn(),
            (std::vector<std::string>{"C.example", "a.example", "d.example", "b.example"}));
  Command("&Visit Wise");
  EXPECT_EQ(SiteColumn(),
            (std::vector<std::string>{"C.example", "b.example", "a.example", "d.example"}));
  Command("&Site wise");
  EXPECT_EQ(SiteColumn(),
            (std::vector<std::string>{"a.example", "b.example", "C.example", "d.example"}));
  for (int r = 0; r < 4; ++r) EXPECT_EQ(test::CellText(*List(), r, 0), std::to_string(r + 1));
  EXPECT_EQ(FileRows()[0].site, "a.example");

  List()->horizontalHeader()->sectionClicked(1);  // "Rank"
  EXPECT_EQ(SiteColumn()[0], "C.example");
  EXPECT_EQ(FileRows()[0].site, "C.example");
  List()->horizontalHeader()->sectionClicked(3);  // "Links"
  EXPECT_EQ(SiteColumn()[0], "C.example");
  EXPECT_EQ(SiteColumn()[1], "b.example");
}

TEST_F(SitePopPageTest, SerialHeadingOnAnEmptyListOnlyWritesTheFile) {
  Open();
  EXPECT_FALSE(FileExists());
  List()->horizontalHeader()->sectionClicked(0);
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(dir.file(kSiteListFile), bytes));
  EXPECT_EQ(bytes, std::string("\0\0", 2));
}

TEST_F(SitePopPageTest, DeleteNeedsACurrentRowAndRenumbers) {
  WriteFile({{"a.example", "1", "1"}, {"b.example", "2", "2"}, {"c.example", "3", "3"}});
  Open();
  Command("&Delete");  // no current row yet
  EXPECT_EQ(test::RowCount(*List()), 3);
  ClickRow(1);
  Command("&Delete");
  EXPECT_EQ(SiteColumn(), (std::vector<std::string>{"a.example", "c.example"}));
  EXPECT_EQ(test::CellText(*List(), 1, 0), "2");
  EXPECT_EQ(FileRows().size(), 2u);
}

TEST_F(SitePopPageTest, ClearAllAsksAndOnlyYesClears) {
  WriteFile({{"a.example", "1", "1"}});
  Open();
  for (controls::Answer answer : {controls::Answer::No, controls::Answer::Cancel}) {
    boxAnswer = answer;
    Command("Clear &All");
    EXPECT_EQ(test::RowCount(*List()), 1);
  }
  boxAnswer = controls::Answer::Yes;
  Command("Clear &All");
  EXPECT_EQ(test::RowCount(*List()), 0);
  EXPECT_EQ(boxes, std::vector<std::string>(3, "Delete all entries! Are you sure?"));
  EXPECT_EQ(boxTypes[0], controls::Buttons::YesNoCancel);
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(dir.file(kSiteListFile), bytes));
  EXPECT_EQ(bytes, std::string("\0\0", 2));
}

TEST_F(SitePopPageTest, CopyTexts) {
  WriteFile({{"a.example", "57", "300"}, {"b.example/", "< 100000", "0"}});
  Open();
  CopyTextToClipboard("before");
  Command("&Copy Selection");  // no current row: nothing
  EXPECT_EQ(ClipboardText(), "before");
  Command("Cop&y All");
  EXPECT_EQ(ClipboardText(),
            "URL, Rank\r\nhttp://a.example, 57\r\nhttp://b.example/, < 100000\r\n");
  ClickRow(1);
  Command("&Copy Selection");
  EXPECT_EQ(ClipboardText(), "URL: http://b.example/, Rank: < 100000");
}

TEST_F(SitePopPageTest, BrowseWebsiteAndOpenAlexaData) {
  WriteFile({{"www.a.example/x", "1", "1"}});
  Open();
  Command("&Browse Website");  // no current row
  EXPECT_TRUE(opened.empty());
  ClickRow(0);
  Command("&Browse Website");
  Type("http://b.example");
  Command("&Open Alexa Data");  // the box as typed, encoded
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "http://www.a.example/x",
                        "http://www.alexa.example/data/details?url=http%3A%2F%2Fb.example"}));
}

TEST_F(SitePopPageTest, RowClicksFillOrEmptyTheAddressBox) {
  WriteFile({{"a.example", "1", "1"}, {"b.example", "2", "2"}});
  Open();
  ClickRow(1);
  EXPECT_EQ(Address(), "b.example");
  EXPECT_EQ(List()->SelectedRows(), std::vector<int>{1});
  ClickBelowRows();
  EXPECT_EQ(Address(), "");
  // A row chosen with the keyboard becomes current without changing the box.
  List()->setFocus();
  ClickRow(0);
  QTest::keyClick(List()->viewport(), Qt::Key_Down);
  EXPECT_EQ(List()->CurrentRow(), 1);
  EXPECT_EQ(Address(), "a.example");
}

TEST_F(SitePopPageTest, MenuButtonGreyingAndCommands) {
  Open();
  QTest::mouseClick(page->MenuButton(), Qt::LeftButton);
  ASSERT_EQ(menus, 1);
  EXPECT_EQ(greyed.size(), 10u);  // empty list: every command item

  WriteFile({{"a.example", "1", "1"}});
  Restart();
  QTest::mouseClick(page->MenuButton(), Qt::LeftButton);
  EXPECT_EQ(greyed, kNeedRow);
  ClickRow(0);
  menuAnswer = "&Copy Selection";
  QTest::mouseClick(page->MenuButton(), Qt::LeftButton);
  EXPECT_TRUE(greyed.empty());
  ASSERT_TRUE(test::WaitUntil([] { return ClipboardText() == "URL: http://a.example, Rank: 1"; }));
}

TEST_F(SitePopPageTest, MenuItemsAndOrder) {
  Open();
  const controls::Menu menu = page->SiteMenu();
  Texts(menu, items, greyed);
  EXPECT_EQ(items, (std::vector<std::string>{"&Delete", "Clear &All", "Check A&gain", "&Site wise",
                                             "&Rank Wise", "&Visit Wise", "&Copy Selection",
                                             "Cop&y All", "&Browse Website", "&Open Alexa Data"}));
  ASSERT_EQ(menu.size(), 11u);
  EXPECT_EQ(menu[5].text, "Sort");
  EXPECT_TRUE(menu[2].IsSeparator());
}

TEST_F(SitePopPageTest, RightClickMenuGreyingAndItsCommandReachesThePage) {
  WriteFile({{"a.example", "1", "1"}, {"b.example", "2", "2"}, {"c.example", "3", "3"}});
  Open();
  // Rows but no current row yet: a click below the rows selects nothing.
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {},
                    QPoint(100, List()->viewport()->height() - 3));
  ASSERT_EQ(menus, 1);
  EXPECT_EQ(greyed, kNeedRow);

  // A right click on a row makes it current before the menu appears; its command acts there.
  menuAnswer = "&Delete";
  const QRect cell = List()->visualRect(List()->model()->index(0, 2));
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, cell.center());
  EXPECT_TRUE(greyed.empty());
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*List()) == 2; }));
  EXPECT_EQ(SiteColumn(), (std::vector<std::string>{"b.example", "c.example"}));

  // Deleting the last row leaves the current row past the end, where it is not valid.
  const QRect last = List()->visualRect(List()->model()->index(1, 2));
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, last.center());
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*List()) == 1; }));
  ASSERT_EQ(List()->CurrentRow(), 1);
  menuAnswer.clear();
  QTest::mouseClick(page->MenuButton(), Qt::LeftButton);
  EXPECT_EQ(greyed, kNeedRow);
  // An empty list greys everything.
  menuAnswer = "&Delete";
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, cell.center());
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*List()) == 0; }));
  menuAnswer.clear();
  QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, QPoint(20, 40));
  EXPECT_EQ(greyed.size(), items.size());
}

TEST_F(SitePopPageTest, StatusTextLosesLineEnds) {
  Open();
  page->ShowStatusText("1234 bytes\r\n transferred\r\n");
  EXPECT_EQ(Status(), "1234 bytes transferred");
}

TEST_F(SitePopPageTest, DamagedFileShowsTheMessageOnceKeepsRowsAndIsRewrittenByTheNextChange) {
  core::ArchiveWriter out;
  out.WriteU16(3);
  for (const char* s : {"a.example", "1", "2", "b.example", "3"}) out.WriteString(s);
  ASSERT_TRUE(core::SaveWholeFile(dir.file(kSiteListFile), out.Bytes()));
  Open();
  EXPECT_EQ(boxes, std::vector<std::string>{core::kArchiveEndOfFileMessage});
  EXPECT_EQ(SiteColumn(), std::vector<std::string>{"a.example"});
  EXPECT_FALSE(FileExists());
  Add("c.example");
  EXPECT_EQ(FileRows(), (SiteRows{{"a.example", "1", "2"}, {"c.example", "0", "0"}}));
  Restart();
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SitePopPageTest, FullListRefusesNewSitesWithAMessage) {
  SiteRows rows(static_cast<std::size_t>(kMaxSiteRows), SiteRow{"x.example", "7", "7"});
  rows[0].site = "first.example";
  WriteFile(rows);
  Open();
  ASSERT_EQ(test::RowCount(*List()), kMaxSiteRows);
  Add("new.example");
  EXPECT_EQ(boxes, std::vector<std::string>{kListFullMessage});
  EXPECT_EQ(test::RowCount(*List()), kMaxSiteRows);
  Add("first.example");  // a listed site is still found
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(List()->SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(FileRows().size(), static_cast<std::size_t>(kMaxSiteRows));
}

}  // namespace
}  // namespace ts::sitepop

namespace ts::sitepop {

// The longest list the file holds: sorts keep the selected place and the serial numbers,
// and a delete renumbers.
TEST_F(SitePopPageTest, SortAndDeleteOnTheLongestList) {
  SiteRows rows;
  for (int i = 0; i < kMaxSiteRows; ++i)
    rows.push_back({"site" + std::to_string(kMaxSiteRows - i) + ".example", std::to_string(i % 977),
                    i % 5 == 0 ? "-" : std::to_string(i)});
  WriteFile(rows);
  Open();
  ASSERT_EQ(test::RowCount(*List()), kMaxSiteRows);
  ClickRow(3);
  Command("&Rank Wise");
  const std::vector<int> selected = List()->SelectedRows();
  EXPECT_EQ(selected, std::vector<int>{3});
  for (int r = 1; r < kMaxSiteRows; ++r)
    ASSERT_LE(SortValue(test::CellText(*List(), r - 1, 1)),
              SortValue(test::CellText(*List(), r, 1)))
        << r;
  // Equal ranks keep their order: the first two rank-0 rows are the file's rows 0 and 977.
  EXPECT_EQ(test::CellText(*List(), 0, 2), rows[0].site);
  EXPECT_EQ(test::CellText(*List(), 1, 2), rows[977].site);
  Command("&Visit Wise");
  EXPECT_EQ(test::CellText(*List(), 0, 3), std::to_string(kMaxSiteRows - 1));
  EXPECT_EQ(test::CellText(*List(), kMaxSiteRows - 1, 3), "-");
  EXPECT_EQ(test::CellText(*List(), kMaxSiteRows - 1, 0), std::to_string(kMaxSiteRows));

  const std::string third = test::CellText(*List(), 2, 2);
  const std::string fifth = test::CellText(*List(), 4, 2);
  ClickRow(3);
  Command("&Delete");
  ASSERT_EQ(test::RowCount(*List()), kMaxSiteRows - 1);
  EXPECT_EQ(test::CellText(*List(), 2, 2), third);
  EXPECT_EQ(test::CellText(*List(), 3, 2), fifth);
  EXPECT_EQ(test::CellText(*List(), 3, 0), "4");
  EXPECT_EQ(test::CellText(*List(), kMaxSiteRows - 2, 0), std::to_string(kMaxSiteRows - 1));
  EXPECT_EQ(FileRows().size(), static_cast<std::size_t>(kMaxSiteRows - 1));
}

}  // namespace ts::sitepop

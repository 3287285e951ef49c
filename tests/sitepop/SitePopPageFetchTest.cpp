// The "Site Pop" page fetching statistics from the fake web through http_proxy.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include <gtest/gtest.h>

#include "controls/MessageBox.h"
#include "controls/PopupMenu.h"
#include "controls/ReportList.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "net/FetchJob.h"
#include "sitepop/Constants.h"
#include "sitepop/SitePopPage.h"
#include "support/FakeWeb.h"
#include "support/NetFaults.h"
#include "support/TestUtil.h"

namespace ts::sitepop {

namespace {

using net::RunningWorkers;

const std::string kDetails = "http://www.alexa.example/data/details?url=";

std::string StatsPage(int rank, int links) {
  return "<html><li>Traffic Rank for <b>site</b>: <a href=\"http://www.alexa.example/r?a=b:c\">#" +
         std::to_string(rank) + "</a></li><li>Other sites that link to this site: <b>" +
         std::to_string(links) + "</b></li></html>";
}

// A page of the fake web, answered after delayMs.
test::FakeWeb::Page Answer(std::string body, int delayMs = 0) {
  test::FakeWeb::Page page;
  page.body = std::move(body);
  page.initialDelayMs = delayMs;
  return page;
}

test::FakeWeb::Page CutShort(std::size_t bytes) {
  test::FakeWeb::Page page = Answer(StatsPage(3, 4));
  page.closeAfter = bytes;
  return page;
}

class SitePopFetch : public ::testing::Test {
 protected:
  SitePopFetch() : proxy(web.ProxyUrl()) {
    core::settings::ChooseSitePopSource(profile, core::settings::kSourceDetailsPage);
    controls::SetMessageBoxHook([this](const controls::MessageRequest& request) {
      boxes.push_back(request.text);
      return controls::Answer::Ok;
    });
    host.resize(600, 400);
    host.show();
  }
  ~SitePopFetch() override {
    page.reset();
    EXPECT_TRUE(test::WaitUntil([] { return RunningWorkers() == 0; }));
    controls::SetMessageBoxHook(nullptr);
  }
  void Open() {
    page = std::make_unique<SitePopPage>(profile, dir.path(), &host);
    page->EnsureBuilt();
    page->resize(host.size());
    page->show();
    test::Pump(5);
  }
  void Go(const std::string& address) {
    page->AddressEdit()->setText(QString::fromStdString(address));
    ClickGo();
  }
  void ClickGo() { QTest::mouseClick(page->GoButton(), Qt::LeftButton); }
  std::string Caption() const { return page->GoButton()->text().toStdString(); }
  std::string Status() const { return page->StatusLabel()->text().toStdString(); }
  std::string Address() const { return page->AddressEdit()->text().toStdString(); }
  bool Idle() const { return Caption() == "&Go"; }
  controls::ReportList* List() const { return page->List(); }
  std::vector<std::string> Row(int row) const { return test::RowTexts(*List(), row); }
  bool AllWorkersDone() const {
    return test::WaitUntil([] { return RunningWorkers() == 0; });
  }

  test::FakeWeb web;
  test::ScopedProxy proxy;
  test::TempDataDir dir;
  core::MemoryProfileStore profile;
  QWidget host;
  std::unique_ptr<SitePopPage> page;
  std::vector<std::string> boxes;
};

TEST_F(SitePopFetch, GoFillsARowFromTheDetailsPage) {
  web.Serve(kDetails, Answer(StatsPage(1234, 2345)));
  Open();
  Go("HTTP://Example.com/a b");
  EXPECT_EQ(Caption(), "Abort!");
  ASSERT_TRUE(test::WaitUntil([&] { return Idle(); }));
  ASSERT_EQ(test::RowCount(*List()), 1);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "1234", "Example.com/a b", "2345"}));
  EXPECT_EQ(web.Requests(), std::vector<std::string>{kDetails + "Example.com%2Fa%20b"});
  EXPECT_EQ(Status(), kHint);
  EXPECT_EQ(Address(), "HTTP://Example.com/a b");
  EXPECT_EQ(LoadSiteList(dir.file(kSiteListFile)).rows.size(), 1u);
  EXPECT_TRUE(boxes.empty());

  // A second fetch of the same site updates its row.
  web.Serve(kDetails, Answer(StatsPage(99, 7)));
  Go("example.COM/a b");
  ASSERT_TRUE(test::WaitUntil([&] { return Idle(); }));
  EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "99", "Example.com/a b", "7"}));
}

TEST_F(SitePopFetch, PageOutcomes) {
  const struct {
    const char* name;
    std::string body;
    std::vector<std::string> row;  // empty: no row
    std::vector<std::string> messages;
  } cases[] = {
      {"not among the first 100,000",
       "<img ALT=\"Traffic: <Top 100,000\" >" + StatsPage(5, 5),
       {"1", "-", "s.example", "-"},
       {}},
      {"online since only", "<p>Online Since: 1999</p>", {"1", "< 100000", "s.example", "0"}, {}},
      {"service error", "<H1>Software error:</H1>", {}, {kAlexaErrorMessage}},
      {"nothing found", "<p>No data</p>", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(core::RemoveFile(dir.file(kSiteListFile)) || true);
    boxes.clear();
    web.Serve(kDetails, Answer(c.body));
    Open();
    Go("s.example");
    ASSERT_TRUE(test::WaitUntil([&] { return Idle(); }));
    if (c.row.empty()) {
      EXPECT_EQ(test::RowCount(*List()), 0);
    } else {
      ASSERT_EQ(test::RowCount(*List()), 1);
      EXPECT_EQ(Row(0), c.row);
    }
    EXPECT_EQ(boxes, c.messages);
    EXPECT_EQ(Status(), kHint);
  }
}

TEST_F(SitePopFetch, OnlyTheFirst48000BytesAreSeen) {
  web.Serve(kDetails + "far", Answer(std::string(90000, ' ') + StatsPage(5, 6)));
  web.Serve(kDetails + "near", Answer(StatsPage(5, 6) + std::string(90000, ' ')));
  Open();
  Go("far.example");
  ASSERT_TRUE(test::WaitUntil([&] { return Idle(); }));
  EXPECT_EQ(test::RowCount(*List()), 0);
  Go("near.example");
  ASSERT_TRUE(test::WaitUntil([&] { return Idle(); }));
  EXPECT_EQ(test::RowCount(*List()), 1);
}

TEST_F(SitePopFetch, FailedFetchReturnsToGoAndGoFetchesAgain) {
  web.Serve(kDetails, Answer(StatsPage(3, 4)));
  Open();
  const struct {
    const char* name;
    bool refused;     // the connection is refused
    std::size_t cut;  // else: the body breaks off after this many bytes
    net::Failure reason;
  } failures[] = {{"connection refused", true, 0, net::Failure::Connect},
                  {"body cut short", false, 10, net::Failure::Lost}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    std::optional<test::ScopedProxy> nowhere;
    if (f.refused)
      nowhere.emplace("http://127.0.0.1:" + std::to_string(test::FakeWeb::UnusedPort()));
    else
      web.Serve(kDetails, CutShort(f.cut));
    Go("s.example");
    ASSERT_TRUE(test::WaitUntil([&] { return Idle(); }));
    EXPECT_EQ(test::RowCount(*List()), 0);
    EXPECT_TRUE(boxes.empty());
    test::Pump(50);  // a late phase text would land now
    EXPECT_EQ(Status(), net::FailureText(f.reason));
  }
  web.Serve(kDetails, Answer(StatsPage(3, 4)));
  ClickGo();
  ASSERT_TRUE(test::WaitUntil([&] { return Idle() && test::RowCount(*List()) == 1; }));
}

class SitePopFailure : public SitePopFetch, public ::testing::WithParamInterface<test::NetFault> {};

TEST_P(SitePopFailure, TheStatusShowsTheReasonAndNothingIsRecorded) {
  test::FaultyNet net(GetParam(), web);
  Open();
  Go("s.example");
  ASSERT_TRUE(test::WaitUntil([&] { return Idle(); }, 10000));
  test::Pump(50);
  EXPECT_EQ(Status(), GetParam().reason);
  EXPECT_EQ(test::RowCount(*List()), 0);
  EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, SitePopFailure, ::testing::ValuesIn(test::NetFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SitePopFetch, AbortThenGoAtOnceOnlyTheSecondChangesTheList) {
  // Both orders: the aborted fetch ends after the new one, or before it.
  for (const auto& [firstDelay, secondDelay] : {std::pair{300, 0}, std::pair{0, 300}}) {
    SCOPED_TRACE(firstDelay);
    core::RemoveFile(dir.file(kSiteListFile));
    web.Serve(kDetails + "first", Answer(StatsPage(111, 1), firstDelay));
    web.Serve(kDetails + "second", Answer(StatsPage(222, 2), secondDelay));
    Open();
    Go("first.example");
    ClickGo();  // Abort
    EXPECT_EQ(Caption(), "&Go");
    EXPECT_EQ(Status(), kHint);
    Go("second.example");
    EXPECT_EQ(Caption(), "Abort!");
    if (secondDelay > 0) {
      // The aborted worker finishes first: it must leave the caption and the list alone.
      ASSERT_TRUE(test::WaitUntil([&] { return RunningWorkers() == 1; }));
      test::Pump(20);
      EXPECT_EQ(Caption(), "Abort!");
      EXPECT_EQ(test::RowCount(*List()), 0);
    }
    ASSERT_TRUE(AllWorkersDone());
    test::Pump(20);
    EXPECT_TRUE(Idle());
    ASSERT_EQ(test::RowCount(*List()), 1);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "222", "second.example", "2"}));
  }
}

TEST_F(SitePopFetch, CheckAgainWhileFetchingAborts) {
  web.Serve(kDetails, Answer(StatsPage(1, 1), 300));
  Open();
  Go("s.example");
  // Its handler, greyed or not: it asks for Go, which now aborts.
  controls::FindMenuItem(page->SiteMenu(), "Check A&gain")->handler();
  ASSERT_TRUE(test::WaitUntil([&] { return Idle(); }));
  ASSERT_TRUE(AllWorkersDone());
  test::Pump(20);
  EXPECT_EQ(test::RowCount(*List()), 0);
  // No second fetch; the aborted one may have ended before its request went out.
  EXPECT_LE(web.Requests().size(), 1u);
}

TEST_F(SitePopFetch, DoubleClickPutsTheRowIntoTheBoxAndFetchesIt) {
  ASSERT_TRUE(
      SaveSiteList(dir.file(kSiteListFile), {{"a.example", "0", "0"}, {"b.example", "0", "0"}}));
  web.Serve(kDetails, Answer(StatsPage(42, 43)));
  Open();
  const QRect cell = List()->visualRect(List()->model()->index(1, 2));
  QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(test::WaitUntil([&] { return web.Requests().size() == 1u && Idle(); }));
  EXPECT_EQ(web.Requests()[0], kDetails + "b.example");
  EXPECT_EQ(Address(), "b.example");
  ASSERT_TRUE(test::WaitUntil([&] { return test::CellText(*List(), 1, 1) == "42"; }));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "42", "b.example", "43"}));
}

TEST_F(SitePopFetch, SiteWithExclamationMarkKeepsItsName) {
  web.Serve(kDetails, Answer(StatsPage(8, 9)));
  Open();
  Go("odd!name.example");
  ASSERT_TRUE(test::WaitUntil([&] { return Idle(); }));
  ASSERT_EQ(test::RowCount(*List()), 1);
  EXPECT_EQ(test::CellText(*List(), 0, 2), "odd!name.example");
}

TEST_F(SitePopFetch, PageDestroyedWhileFetching) {
  web.Serve(kDetails, Answer(StatsPage(1, 1), 200));
  Open();
  Go("s.example");
  page.reset();
  ASSERT_TRUE(AllWorkersDone());
  EXPECT_FALSE(core::ReadWholeFile(dir.file(kSiteListFile), *std::make_unique<std::string>()));
}

}  // namespace
}  // namespace ts::sitepop

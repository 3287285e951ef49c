#include "linkpop/LinkCountJob.h"
#include "linkpop/LinkPopPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

#include "controls/MessageBox.h"
#include "controls/PopupMenu.h"
#include "core/Archive.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "linkpop/Constants.h"
#include "linkpop/LinkPopRules.h"
#include "net/OpenAddress.h"
#include "support/FakeWeb.h"
#include "support/NetFaults.h"
#include "support/TestUtil.h"

namespace ts::linkpop {

namespace settings = core::settings;

namespace {

using net::RunningWorkers;

// Writes a cache file with one entry per site, four counts each.
std::string CacheFile(const std::vector<std::pair<std::string, std::vector<std::string>>>& sites) {
  LinkCache cache;
  cache.Initialise(100);
  for (const auto& [site, counts] : sites)
    cache.StoreInCache(site, {"Altavista", "Lycos", "MSN", "Google"}, counts);
  return cache.Bytes();
}

class LinkPopPageTest : public ::testing::Test {
 protected:
  LinkPopPageTest() {
    controls::SetMessageBoxHook([this](const controls::MessageRequest& request) {
      boxes.push_back(request.text);
      return boxAnswer;
    });
    net::SetOpenAddressResponder([this](const std::string& address) {
      opened.push_back(address);
      return net::OpenResult::Opened;
    });
  }
  ~LinkPopPageTest() override {
    page.reset();
    controls::SetMessageBoxHook(nullptr);
    controls::SetMenuHook(nullptr);
    net::SetOpenAddressResponder(nullptr);
  }

  void Open() {
    page = std::make_unique<LinkPopPage>(profile, dir.path(), &host);
    page->EnsureBuilt();
    test::Pump(5);  // the posted lookup of the newest site
  }
  void Restart() {
    page.reset();
    Open();
  }

  QComboBox* Box() const { return page->SiteBox(); }
  QPushButton* Go() const { return page->GoButton(); }
  QProgressBar* BarOf(int engine) const { return page->Bar(engine); }
  std::string CountOf(int engine) const { return page->CountLabel(engine)->text().toStdString(); }
  std::string ShownSite() const { return page->ShownSiteLabel()->text().toStdString(); }
  std::string Status() const { return page->StatusLabel()->text().toStdString(); }
  std::vector<std::string> Counts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < kEngineCount; ++i) texts.push_back(CountOf(i));
    return texts;
  }
  std::vector<int> BarValues() const {
    std::vector<int> values;
    for (int i = 0; i < kEngineCount; ++i) values.push_back(BarOf(i)->value());
    return values;
  }
  void Type(const std::string& site) { Box()->setEditText(QString::fromStdString(site)); }
  void SetBarRange(const std::string& text) {
    page->BarRangeEdit()->setText(QString::fromStdString(text));
  }
  void ClickGo() { QTest::mouseClick(Go(), Qt::LeftButton); }
  void SendCount(int engine, const std::string& count, const std::string& site) {
    page->ShowLinkCount(engine, count, site);
  }
  void SendStatus(const std::string& text) { page->ShowStatusText(text); }
  std::vector<std::string> History() {
    return settings::LoadHistoryList(profile, settings::kLinkPopSection);
  }
  std::string FileBytes() {
    std::string bytes;
    core::ReadWholeFile(dir.file(kCacheFileName), bytes);
    return bytes;
  }

  core::MemoryProfileStore profile;
  test::TempDataDir dir;
  QWidget host;
  std::unique_ptr<LinkPopPage> page;
  std::vector<std::string> boxes;
  controls::Answer boxAnswer = controls::Answer::Ok;
  std::vector<std::string> opened;
};

}  // namespace

TEST_F(LinkPopPageTest, InitialisationReadsSettingsHistoryAndShowsNewestCachedSite) {
  profile.WriteProfileInt("Settings", "Chart Range", 500);
  settings::SaveHistoryList(profile, settings::kLinkPopSection, {"b.example", "a.example"});
  ASSERT_TRUE(core::SaveWholeFile(dir.file(kCacheFileName),
                                  CacheFile({{"b.example", {"10", "20", "30", "40"}}})));
  Open();
  ASSERT_EQ(Box()->count(), 2);
  EXPECT_EQ(Box()->currentText().toStdString(), "b.example");
  EXPECT_EQ(page->BarRangeEdit()->text().toStdString(), "500");
  EXPECT_EQ(Counts(), (std::vector<std::string>{"10", "20", "30", "40"}));
  EXPECT_EQ(BarValues(), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(BarOf(0)->maximum(), 500);
  EXPECT_EQ(ShownSite(), "b.example");
  EXPECT_EQ(Go()->text().toStdString(), "Go!");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LinkPopPageTest, AllFourCachedAndUsableStartNothing) {
  ASSERT_TRUE(core::SaveWholeFile(dir.file(kCacheFileName),
                                  CacheFile({{"site.example", {"1,234", "0", "5", "70000"}}})));
  Open();
  Type("  HTTP://Site.Example ");
  ClickGo();
  EXPECT_EQ(Go()->text().toStdString(), "Go!");
  EXPECT_EQ(RunningWorkers(), 0);
  EXPECT_EQ(Counts(), (std::vector<std::string>{"1234", "0", "5", "70000"}));
  EXPECT_EQ(BarValues(), (std::vector<int>{1000, 0, 5, 1000}));
  EXPECT_EQ(Box()->currentText().toStdString(), "site.example");
  EXPECT_EQ(History(), std::vector<std::string>{"site.example"});
  EXPECT_TRUE(static_cast<core::MemoryProfileStore&>(profile).Has("Settings", "Chart Range"));
}

TEST_F(LinkPopPageTest, EmptySiteDoesNothing) {
  Open();
  Type("   ");
  ClickGo();
  EXPECT_EQ(Go()->text().toStdString(), "Go!");
  EXPECT_TRUE(History().empty());
  EXPECT_FALSE(profile.Has("Settings", "Chart Range"));
}

TEST_F(LinkPopPageTest, CountMessages) {
  Open();
  SetBarRange("1000");
  struct Case {
    int engine;
    std::string count;
    std::string text;
    int bar;
  };
  const std::vector<Case> cases = {
      {2, "1,234", "1234", 1000},
      {2, "500", "500", 500},
      {0, "-1", "Aborted!", 0},
      {1, "-7", "-7", 0},
      {3, "99,999,999,999", "99999999999", 1000},
      {3, "", "", 0},
  };
  for (const Case& c : cases) {
    SendCount(c.engine, c.count, "site.example");
    EXPECT_EQ(CountOf(static_cast<int>(c.engine)), c.text) << c.count;
    EXPECT_EQ(BarOf(static_cast<int>(c.engine))->value(), c.bar) << c.count;
  }
  EXPECT_EQ(ShownSite(), "site.example");

  // Every count stores all four texts as they stand.
  LinkCache::Strings names, counts;
  ASSERT_TRUE(page->Cache().LookupCache("site.example", names, counts));
  EXPECT_EQ(names, (LinkCache::Strings{"Altavista", "Lycos", "MSN", "Google"}));
  EXPECT_EQ(counts, (LinkCache::Strings{"Aborted!", "-7", "500", ""}));

  // An unknown engine only moves the shown site.
  SendCount(9, "5", "other.example");
  EXPECT_EQ(ShownSite(), "other.example");
  EXPECT_TRUE(page->Cache().LookupCache("other.example", names, counts));
}

// The cache keeps what the page knows, not whatever a row's label happens to show.
TEST_F(LinkPopPageTest, CountsAreStoredFromThePagesStateNotItsLabels) {
  Open();
  SetBarRange("1000");
  SendCount(1, "12", "site.example");
  SendStatus("Google: 300 bytes transferred.");  // no running fetch: not shown
  page->CountLabel(2)->setText("777");
  SendCount(0, "5", "site.example");
  LinkCache::Strings names, counts;
  ASSERT_TRUE(page->Cache().LookupCache("site.example", names, counts));
  EXPECT_EQ(counts, (LinkCache::Strings{"5", "12", "", ""}));
  EXPECT_EQ(page->Counts().Engine(1).state, CountState::Count);
  EXPECT_EQ(page->Counts().Engine(2).state, CountState::Empty);
  EXPECT_EQ(CountOf(2), "");  // the rows show the state again
}

// QProgressBar repaints itself before setValue returns; a count's bar waits for the window's
// next paint instead, so four counts and their bars are painted together.
TEST_F(LinkPopPageTest, ACountsBarIsPaintedWithTheWindowNotAtOnce) {
  host.resize(600, 400);
  host.show();
  Open();
  page->resize(host.size());
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  test::Pump(20);
  SetBarRange("1000");
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  for (int engine = 0; engine < kEngineCount; ++engine) BarOf(engine)->installEventFilter(&counter);
  for (int engine = 0; engine < kEngineCount; ++engine)
    SendCount(engine, std::to_string(100 * (engine + 1)), "site.example");
  EXPECT_EQ(BarValues(), (std::vector<int>{100, 200, 300, 400}));
  EXPECT_EQ(counter.paints, 0);
  EXPECT_TRUE(test::WaitUntil([&] { return counter.paints >= kEngineCount; }));
}

TEST_F(LinkPopPageTest, BarRangeUsesLow16BitsAndZeroMeansEmptyBars) {
  Open();
  SetBarRange("70000");
  SendCount(0, "5000", "s");
  EXPECT_EQ(BarOf(0)->maximum(), 4464);
  EXPECT_EQ(BarOf(0)->value(), 4464);
  SetBarRange("65536");
  SendCount(0, "5", "s");
  EXPECT_EQ(BarOf(0)->value(), 0);
  EXPECT_GT(BarOf(0)->maximum(), BarOf(0)->minimum());  // never a busy indicator
}

TEST_F(LinkPopPageTest, ProgressWithoutARunningDownload) {
  Open();
  SendCount(1, "7", "s");
  // Texts naming an engine come only from its running download; here there is none (an
  // aborted download's late texts must not hide "Aborted!").
  SendStatus("Lycos: 512 bytes transferred.");
  EXPECT_EQ(CountOf(1), "7");
  SendStatus("Resolving name");
  EXPECT_EQ(Status(), "Resolving name");
}

TEST_F(LinkPopPageTest, BadBarRange) {
  profile.WriteProfileInt("Settings", "Chart Range", 300);
  Open();
  SetBarRange("abc");
  ClickGo();  // empty site: the message, nothing else
  EXPECT_EQ(boxes, std::vector<std::string>{"Please enter an integer."});
  EXPECT_FALSE(page->Leave());
  EXPECT_EQ(profile.GetProfileInt("Settings", "Chart Range", 0), 300);

  // Worker messages read the controls without asking again.
  boxes.clear();
  SendStatus("Lycos: 1 bytes transferred.");
  SendCount(1, "5", "s");
  EXPECT_TRUE(boxes.empty());

  SetBarRange("  12abc");
  EXPECT_TRUE(page->Leave());
  EXPECT_EQ(profile.GetProfileInt("Settings", "Chart Range", 0), 12);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LinkPopPageTest, DetailsMenuGreyingAndQueries) {
  const std::vector<std::string> order = {"&Lycos", "&Altavista", "&Google", "&MSN"};
  std::vector<std::set<std::string>> disabled;
  std::string answer;
  controls::SetMenuHook([&](const controls::Menu& menu, QPoint) {
    std::vector<std::string> texts;
    std::set<std::string> greyed;
    for (const controls::MenuItem& item : menu) {
      texts.push_back(item.text);
      if (!item.enabled) greyed.insert(item.text);
    }
    EXPECT_EQ(texts, order);
    disabled.push_back(greyed);
    return controls::FindMenuItem(menu, answer);
  });
  Open();
  auto details = [&] {
    QTest::mouseClick(page->DetailsButton(), Qt::LeftButton);
    test::Pump(5);
  };
  Type("");
  answer = "&Google";
  details();
  ASSERT_EQ(disabled.size(), 1u);
  EXPECT_EQ(disabled[0], std::set<std::string>(order.begin(), order.end()));
  EXPECT_TRUE(opened.empty());

  Type("  ");  // only blanks: enabled, and the query has an empty site
  details();
  EXPECT_TRUE(disabled[1].empty());
  EXPECT_EQ(opened, std::vector<std::string>{
                        "http://www.google.example/search?hl=en&lr=&safe=off&q=link:"});

  Type("HTTP://Site.Example");
  answer = "&Altavista";
  details();
  EXPECT_EQ(opened.back(),
            "http://www.altavista.example/sites/search/web?"
            "q=link:site.example%20-host:site.example&kl=XX");
  EXPECT_EQ(Box()->currentText().toStdString(), "HTTP://Site.Example");  // not refreshed
}

TEST_F(LinkPopPageTest, SelectingAHistoryEntryShowsItsCachedCounts) {
  settings::SaveHistoryList(profile, settings::kLinkPopSection, {"new.example", "Old.Example"});
  ASSERT_TRUE(core::SaveWholeFile(dir.file(kCacheFileName),
                                  CacheFile({{"old.example", {"1", "2", "3", "4"}},
                                             {"new.example", {"1", "2", "Aborted!", "4"}}})));
  Open();
  EXPECT_EQ(Counts(), (std::vector<std::string>{"", "", "", ""}));  // one count unusable
  Box()->setCurrentIndex(1);
  emit Box()->activated(1);
  test::Pump(5);
  EXPECT_EQ(Counts(), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(Box()->currentText().toStdString(), "Old.Example");
  EXPECT_EQ(ShownSite(), "old.example");
}

TEST_F(LinkPopPageTest, WipeCache) {
  settings::SaveHistoryList(profile, settings::kLinkPopSection, {"a.example"});
  ASSERT_TRUE(core::SaveWholeFile(dir.file(kCacheFileName),
                                  CacheFile({{"a.example", {"1", "2", "3", "4"}}})));
  Open();
  LinkCache::Strings names, counts;
  boxAnswer = controls::Answer::No;
  QTest::mouseClick(page->WipeButton(), Qt::LeftButton);
  EXPECT_EQ(boxes, std::vector<std::string>{"Clear all cache?"});
  EXPECT_TRUE(page->Cache().LookupCache("a.example", names, counts));

  profile.WriteProfileInt("Settings", "Clear Link Pop DDL", 0);
  boxAnswer = controls::Answer::Yes;
  page->WipeCache();
  EXPECT_FALSE(page->Cache().LookupCache("a.example", names, counts));
  EXPECT_EQ(Box()->count(), 1);

  profile.WriteProfileInt("Settings", "Clear Link Pop DDL", 1);
  page->WipeCache();
  EXPECT_EQ(Box()->count(), 0);
  EXPECT_EQ(Box()->currentText().toStdString(), "");
  page.reset();
  EXPECT_EQ(FileBytes(), std::string("\x00\x00", 2));  // rewritten at the end
}

TEST_F(LinkPopPageTest, CacheFileAcrossRuns) {
  const std::string old = CacheFile({{"a.example", {"1", "2", "3", "4"}}});
  ASSERT_TRUE(core::SaveWholeFile(dir.file(kCacheFileName), old));
  { LinkPopPage neverOpened(profile, dir.path()); }
  EXPECT_EQ(FileBytes(), old);

  // Damaged: the message once, an empty cache, the file gone.
  ASSERT_TRUE(core::SaveWholeFile(dir.file(kCacheFileName), old.substr(0, old.size() - 3)));
  Open();
  EXPECT_EQ(boxes, std::vector<std::string>{core::kArchiveEndOfFileMessage});
  EXPECT_EQ(page->Cache().Count(), 0);
  std::string bytes;
  EXPECT_FALSE(core::ReadWholeFile(dir.file(kCacheFileName), bytes));
  SendCount(0, "9", "b.example");
  Restart();
  EXPECT_EQ(boxes.size(), 1u);
  LinkCache::Strings names, counts;
  EXPECT_TRUE(page->Cache().LookupCache("b.example", names, counts));

  // Clear Cache at Start: the old file is not read, and is replaced by this run's entries.
  profile.WriteProfileInt("Settings", "Clear Cache at Start", 1);
  Restart();
  EXPECT_FALSE(page->Cache().LookupCache("b.example", names, counts));
  SendCount(1, "3", "c.example");
  page.reset();
  LinkCache reread;
  reread.Initialise(20);
  reread.ReadFrom(FileBytes());
  EXPECT_EQ(reread.Count(), 1);
  EXPECT_EQ(reread.EntryAt(0)[0], "c.example");
}

// ---- through the fake web ----------------------------------------------------------------

namespace {

using test::FakeWeb;

// A result page of each engine, in its own wording.
std::string ResultPage(int engine, const std::string& count) {
  switch (engine) {
    case 0: return "<html><b>AltaVista found " + count + " results</b></html>";
    case 1: return "<html>Showing Results 1-10 of (" + count + ")</html>";
    case 2: return "<html><title>MSN Search</title>1-10 of about " + count + " links</html>";
    default:
      return "<html><title>Google Search</title>Results 1 - 10 of about <b>" + count +
             "</b> linking</html>";
  }
}

class LinkPopWeb : public LinkPopPageTest {
 protected:
  LinkPopWeb() : proxy(web.ProxyUrl()) {}
  ~LinkPopWeb() override {
    page.reset();
    // Workers of aborted or unfinished searches end before the fake web goes.
    test::WaitUntil([] { return RunningWorkers() == 0; }, 10000);
  }
  void ServeEngine(int engine, const std::string& site, FakeWeb::Page p) {
    const std::string query = BuildLinkQuery(engine, site);
    web.Serve(query, std::move(p));
  }
  void ServeCount(int engine, const std::string& site, const std::string& count, int delayMs = 0) {
    FakeWeb::Page p;
    p.body = ResultPage(engine, count);
    p.initialDelayMs = delayMs;
    ServeEngine(engine, site, p);
  }
  bool Idle() const { return Go()->text() == "Go!"; }
  bool WaitIdle() {
    return test::WaitUntil([&] { return Idle(); }, 10000);
  }
  std::vector<std::string> SortedRequests() const {
    std::vector<std::string> r = web.Requests();
    std::sort(r.begin(), r.end());
    return r;
  }

  FakeWeb web;
  test::ScopedProxy proxy;
};

}  // namespace

// A page's word after " of about " is a count only when it is digits: a word with "&" in it
// once made another site the shown and cached one.
TEST_F(LinkPopWeb, AWordThatIsNoCountIsNeitherShownNorStored) {
  ServeCount(0, "real.example", "12");
  ServeCount(1, "real.example", "34");
  ServeCount(2, "real.example", "77&victim.example");
  ServeCount(3, "real.example", "77&victim.example");
  Open();
  Type("real.example");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  test::Pump(20);
  EXPECT_EQ(CountOf(0), "12");
  EXPECT_EQ(CountOf(1), "34");
  for (int engine : {2, 3}) {
    EXPECT_FALSE(IsUsableCount(CountOf(engine))) << CountOf(engine);
    EXPECT_EQ(BarOf(engine)->value(), 0);
  }
  EXPECT_EQ(ShownSite(), "real.example");
  ASSERT_EQ(page->Cache().Count(), 1);
  EXPECT_EQ(page->Cache().EntryAt(0)[0], "real.example");
}

TEST_F(LinkPopWeb, TheNoteNamesThePlaceholderEnginesAndASetHostIsAsked) {
  Open();
  EXPECT_FALSE(page->AddressNote()->isHidden());
  EXPECT_EQ(test::PlainTextOf(*page->AddressNote()),
            "The addresses of Altavista, Lycos, MSN and Google are placeholders; see Help: "
            "Engines");
  for (const char* engine : {"Altavista", "Lycos", "MSN"})
    profile.WriteProfileString("Engine Hosts", engine, std::string(engine) + ".mirror.test");
  page->Enter();
  EXPECT_EQ(test::PlainTextOf(*page->AddressNote()),
            "Google's address is a placeholder; see Help: Engines");
  profile.WriteProfileString("Engine Hosts", "Google", "google.mirror.test:8080");
  page->Enter();
  EXPECT_TRUE(page->AddressNote()->isHidden());

  web.Serve("http://MSN.mirror.test/", {200, ResultPage(2, "4,321")});
  Type("site.example");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(CountOf(2), "4321");
  EXPECT_EQ(SortedRequests(),
            (std::vector<std::string>{
                "http://Altavista.mirror.test/sites/search/web?q=link:site.example%20-host:"
                "site.example&kl=XX",
                "http://Lycos.mirror.test/default.asp?lpv=1&loc=searchhp&query=link%3Asite.example",
                "http://MSN.mirror.test/results.asp?q=linkdomain:site.example",
                "http://google.mirror.test:8080/search?hl=en&lr=&safe=off&q=link:site.example",
            }));
  // The Details menu opens the same host.
  page->OpenLinkQuery(3);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0],
            "http://google.mirror.test:8080/search?hl=en&lr=&safe=off&q=link:site.example");
}

TEST_F(LinkPopWeb, FourEnginesAtDifferentSpeeds) {
  ServeCount(0, "site.example", "12,345", 0);
  ServeCount(1, "site.example", "1,234", 40);
  ServeCount(2, "site.example", "567", 80);
  ServeCount(3, "site.example", "1.234.567", 160);
  Open();
  Type(" Site.Example");
  ClickGo();
  EXPECT_EQ(Go()->text().toStdString(), "Abort!");

  // "Go!" comes back only once every engine's download is over: by then at least the three
  // faster counts are shown.
  bool early = false;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        int shown = 0;
        for (const std::string& c : Counts()) shown += IsUsableCount(c) ? 1 : 0;
        if (Idle() && shown < 3) early = true;
        return Idle() && shown == 4;
      },
      10000));
  EXPECT_FALSE(early);
  EXPECT_EQ(Counts(), (std::vector<std::string>{"12345", "1234", "567", "1234567"}));
  EXPECT_EQ(BarValues(), (std::vector<int>{1000, 1000, 567, 1000}));
  EXPECT_EQ(ShownSite(), "site.example");
  std::vector<std::string> expected;
  for (int i = 0; i < kEngineCount; ++i) expected.push_back(BuildLinkQuery(i, "site.example"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedRequests(), expected);
  EXPECT_EQ(History(), std::vector<std::string>{"Site.Example"});

  // After a restart the four counts come from the file, without a request.
  Restart();
  Type("site.example");
  ClickGo();
  EXPECT_TRUE(Idle());
  EXPECT_EQ(Counts(), (std::vector<std::string>{"12345", "1234", "567", "1234567"}));
  EXPECT_EQ(web.Requests().size(), 4u);
}

TEST_F(LinkPopWeb, AbortWithTwoEnginesStillRunning) {
  ServeCount(0, "site.example", "10");
  ServeCount(1, "site.example", "20");
  ServeCount(2, "site.example", "30", 1500);
  ServeCount(3, "site.example", "40", 1500);
  Open();
  Type("site.example");
  ClickGo();
  ASSERT_TRUE(test::WaitUntil([&] { return CountOf(0) == "10" && CountOf(1) == "20"; }));
  ASSERT_EQ(Go()->text().toStdString(), "Abort!");
  // The phase texts of the two waiting downloads show without their engine prefix.
  ASSERT_TRUE(test::WaitUntil([&] {
    return CountOf(2) == "Request sent to server" && CountOf(3) == "Request sent to server";
  }));
  ClickGo();
  EXPECT_TRUE(Idle());
  EXPECT_EQ(Counts(), (std::vector<std::string>{"10", "20", "Aborted!", "Aborted!"}));
  EXPECT_EQ(BarValues(), (std::vector<int>{10, 20, 0, 0}));
  EXPECT_EQ(Status(), "aborted");

  // The aborted downloads complete later and deliver nothing.
  ASSERT_TRUE(test::WaitUntil([] { return RunningWorkers() == 0; }, 10000));
  test::Pump(20);
  EXPECT_EQ(Counts(), (std::vector<std::string>{"10", "20", "Aborted!", "Aborted!"}));
  EXPECT_TRUE(Idle());

  // Only the engines whose cached count is not usable are asked again.
  ServeCount(2, "site.example", "31");
  ServeCount(3, "site.example", "41");
  ClickGo();
  EXPECT_EQ(Counts()[0], "10");
  ASSERT_TRUE(WaitIdle());
  ASSERT_TRUE(test::WaitUntil([&] { return CountOf(3) == "41" && CountOf(2) == "31"; }));
  EXPECT_EQ(web.Requests().size(), 6u);
}

TEST_F(LinkPopWeb, AbortThenGoAtOnceOnlyTheNewSearchDelivers) {
  for (int i = 0; i < kEngineCount; ++i) {
    ServeCount(i, "old.example", "111", 600);
    ServeCount(i, "new.example", "222", 0);
  }
  Open();
  Type("old.example");
  ClickGo();
  // Once every download has begun (its first phase text is shown), abort and go again.
  ASSERT_TRUE(test::WaitUntil([&] {
    for (const std::string& c : Counts())
      if (c.empty()) return false;
    return true;
  }));
  ClickGo();  // Abort
  Type("new.example");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  ASSERT_TRUE(test::WaitUntil([] { return RunningWorkers() == 0; }, 10000));
  test::Pump(20);
  EXPECT_EQ(Counts(), (std::vector<std::string>{"222", "222", "222", "222"}));
  EXPECT_EQ(ShownSite(), "new.example");
  EXPECT_EQ(History(), (std::vector<std::string>{"new.example", "old.example"}));
}

TEST_F(LinkPopWeb, CountOfAnEarlierSearchIsDroppedOnceANewGoStarted) {
  // The earlier search's downloads are still on their way when the user has moved on to a
  // site the cache answers; their counts must not show there or be stored with it.
  ASSERT_TRUE(core::SaveWholeFile(dir.file(kCacheFileName),
                                  CacheFile({{"new.example", {"1", "2", "3", "4"}}})));
  for (int i = 0; i < kEngineCount; ++i) ServeCount(i, "old.example", "999", 300);
  Open();
  Type("old.example");
  ClickGo();
  ClickGo();  // Abort
  Type("new.example");
  ClickGo();  // answered from the cache
  ASSERT_EQ(Counts(), (std::vector<std::string>{"1", "2", "3", "4"}));
  ASSERT_TRUE(test::WaitUntil([] { return RunningWorkers() == 0; }, 10000));
  test::Pump(20);
  EXPECT_EQ(Counts(), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(ShownSite(), "new.example");
  LinkCache::Strings names, counts;
  ASSERT_TRUE(page->Cache().LookupCache("new.example", names, counts));
  EXPECT_EQ(counts, (LinkCache::Strings{"1", "2", "3", "4"}));
}

TEST_F(LinkPopWeb, AbortAtOnceKeepsAbortedInPlace) {
  for (int i = 0; i < kEngineCount; ++i) ServeCount(i, "site.example", "5", 300);
  Open();
  Type("site.example");
  ClickGo();
  ClickGo();  // before the workers have even begun
  EXPECT_EQ(Counts(), (std::vector<std::string>(4, "Aborted!")));
  ASSERT_TRUE(test::WaitUntil([] { return RunningWorkers() == 0; }, 10000));
  test::Pump(20);
  EXPECT_EQ(Counts(), (std::vector<std::string>(4, "Aborted!")));
  EXPECT_TRUE(Idle());
}

TEST_F(LinkPopWeb, PagesWithoutACountAndFailedDownloads) {
  for (int i = 0; i < 3; ++i) {
    FakeWeb::Page p;
    p.body = "<html>no wording of any engine</html>";
    ServeEngine(i, "site.example", p);
  }
  // Google's address gets the fake web's 404.
  Open();
  Type("site.example");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  test::Pump(20);
  // No progress text outlives its download: each engine ends on what went wrong.
  EXPECT_EQ(Counts(),
            (std::vector<std::string>{"The server's answer could not be read.",
                                      "The server's answer could not be read.",
                                      "The server's answer could not be read.",
                                      "The server answered with an error (HTTP status 404)."}));
  EXPECT_EQ(BarValues(), (std::vector<int>{0, 0, 0, 0}));
}

class LinkPopFailure : public LinkPopWeb, public ::testing::WithParamInterface<test::NetFault> {};

TEST_P(LinkPopFailure, EveryEngineEndsOnTheReasonAndGoComesBack) {
  test::FaultyNet net(GetParam(), web);
  // Three engines at hosts of the user's: their rows say why; Google's placeholder says so.
  for (const char* engine : {"Altavista", "Lycos", "MSN"})
    profile.WriteProfileString("Engine Hosts", engine, std::string(engine) + ".mirror.test");
  // An error page is an answer, so its reason stands.
  const bool answered = GetParam().kind == test::NetFault::Kind::ErrorStatus;
  const std::vector<std::string> shown{
      GetParam().reason, GetParam().reason, GetParam().reason,
      answered ? GetParam().reason : "No server answers its placeholder address"};
  Open();
  Type("site.example");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  test::Pump(50);  // a late phase text would land now
  EXPECT_EQ(Counts(), shown);
  EXPECT_EQ(BarValues(), (std::vector<int>{0, 0, 0, 0}));
  // A failure is no count: the next Go asks again.
  const std::size_t asked = web.Requests().size();
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  if (asked > 0) {
    EXPECT_EQ(web.Requests().size(), 2 * asked);
  }
  EXPECT_EQ(Counts(), shown);
}

INSTANTIATE_TEST_SUITE_P(Faults, LinkPopFailure, ::testing::ValuesIn(test::NetFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkPopPageTest, SiteAndEngineTextsArePlainText) {
  Open();
  SendCount(0, "12", "<b>x</b>.example");
  for (QLabel* label : {page->ShownSiteLabel(), page->CountLabel(0), page->StatusLabel()})
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
  EXPECT_EQ(ShownSite(), "<b>x</b>.example");
}

TEST_F(LinkPopWeb, HistoryKeepsHistorySizePlusOne) {
  profile.WriteProfileInt("Settings", "History Size", 2);
  Open();
  for (const char* site : {"a.example", "b.example", "c.example", "d.example", "B.EXAMPLE"}) {
    for (int i = 0; i < kEngineCount; ++i) ServeCount(i, NormalizeSite(site), "1");
    Type(site);
    ClickGo();
    ASSERT_TRUE(WaitIdle()) << site;
  }
  EXPECT_EQ(History(), (std::vector<std::string>{"B.EXAMPLE", "d.example", "c.example"}));
  EXPECT_EQ(Box()->count(), 3);
}

}  // namespace ts::linkpop

// The Suggest tab, offscreen with real widgets, asking the fake web through the real Fetch.
#include "suggest/SuggestPage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include "controls/Clipboard.h"
#include "controls/MessageBox.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/Version.h"
#include "net/FetchJob.h"
#include "net/OpenAddress.h"
#include "suggest/SearchHistory.h"
#include "suggest/SuggestModel.h"
#include "suggest/SuggestSamples.h"
#include "suggest/SuggestSearch.h"
#include "suggest/SuggestTreeModel.h"
#include "support/FakeWeb.h"
#include "support/NetFaults.h"
#include "support/TestUtil.h"

namespace ts::suggest {

namespace settings = core::settings;
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Strings = std::vector<std::string>;
using test::FakeWeb;

class SuggestPageTest : public ::testing::Test {
 protected:
  // The services are reached over HTTPS through the fake web's proxy, trusting its test CA.
  SuggestPageTest() : m_proxy(m_web) {
    m_store.WriteProfileString("Suggest", "Market", "en-US");
    m_previousBox = controls::SetMessageBoxHook([this](const controls::MessageRequest& request) {
      m_boxes.push_back(request.text);
      return m_answer;
    });
  }
  ~SuggestPageTest() override { controls::SetMessageBoxHook(m_previousBox); }

  // As the main window shows a tab the first time.
  std::unique_ptr<SuggestPage> NewPage() {
    auto page = std::make_unique<SuggestPage>(m_store, m_dir.path());
    page->EnsureBuilt();
    page->Enter();
    page->resize(900, 600);
    page->show();
    return page;
  }

  // The address the page asks service about query (the table as the settings change it).
  std::string AddressOf(const std::string& service, const std::string& query) {
    for (const Service& s : LoadServices(m_store).services)
      if (s.name == service) return ServiceAddress(s, query, Market{"en", "US"});
    return {};
  }
  void Answer(const std::string& service, const std::string& query, FakeWeb::Page page) {
    m_web.Serve(AddressOf(service, query), std::move(page));
  }
  void Answer(const std::string& service, const std::string& query, const std::string& json) {
    Answer(service, query, FakeWeb::Page(200, json));
  }

  template <typename T>
  static T* Find(SuggestPage& page, const char* name) {
    T* widget = page.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static void Choose(SuggestPage& page, const Strings& services) {
    for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
      const std::string name = box->objectName().toStdString();
      if (name.rfind("use ", 0) != 0) continue;
      box->setChecked(std::find(services.begin(), services.end(), name.substr(4)) !=
                      services.end());
    }
  }
  static void Search(SuggestPage& page, const std::string& phrase, bool expand = false) {
    Find<QCheckBox>(page, "expand")->setChecked(expand);
    Find<QComboBox>(page, "keyword")->setEditText(QString::fromStdString(phrase));
    Find<QPushButton>(page, "go")->click();
  }
  static bool Finish(SuggestPage& page, int timeoutMs = 20000) {
    return test::WaitUntil([&] { return !page.Search().Running(); }, timeoutMs);
  }
  static std::string Status(SuggestPage& page) {
    return Find<QLabel>(page, "status")->text().toStdString();
  }
  static std::string Go(SuggestPage& page) {
    return Find<QPushButton>(page, "go")->text().toStdString();
  }
  static void SelectRow(SuggestPage& page, int row) {
    auto* list = Find<QTableView>(page, "list");
    list->setCurrentIndex(list->model()->index(row, 0));
  }
  static void RunMenuItem(SuggestPage& page, const std::string& text) {
    const controls::Menu menu = page.CommandsMenu();
    const controls::MenuItem* item = controls::FindMenuItem(menu, text);
    ASSERT_NE(item, nullptr) << text;
    ASSERT_TRUE(item->enabled) << text;
    item->handler();
  }
  // Rows as the list shows them: each row's cells.
  static std::vector<Strings> Cells(SuggestPage& page) {
    std::vector<Strings> rows;
    QAbstractItemModel* model = Find<QTableView>(page, "list")->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      Strings cells;
      for (int c = 0; c < model->columnCount(); ++c)
        cells.push_back(model->index(r, c).data().toString().toStdString());
      rows.push_back(cells);
    }
    return rows;
  }

  test::FakeWeb m_web;
  test::ScopedProxy m_proxy;
  core::MemoryProfileStore m_store;
  test::TempDataDir m_dir;
  controls::MessageBoxHook m_previousBox;
  std::vector<std::string> m_boxes;
  controls::Answer m_answer = controls::Answer::Yes;
};

TEST_F(SuggestPageTest, EveryServiceIsAskedAtItsAddressWithThePhraseEncoded) {
  const std::string phrase = "crème brûlée c++ & co";
  const std::string encoded = "cr%C3%A8me%20br%C3%BBl%C3%A9e%20c%2B%2B%20%26%20co";
  auto page = NewPage();
  Search(*page, phrase);
  ASSERT_TRUE(Finish(*page));
  Strings requests = m_web.Requests();
  std::sort(requests.begin(), requests.end());
  EXPECT_THAT(
      requests,
      ElementsAre(
          "https://api.bing.com/osjson.aspx?query=" + encoded + "&mkt=en-US",
          "https://completion.amazon.com/api/2017/suggestions?mid=ATVPDKIKX0DER&alias=aps&prefix=" +
              encoded,
          "https://duckduckgo.com/ac/?q=" + encoded + "&type=list&kl=us-en",
          "https://en.wikipedia.org/w/api.php?action=opensearch&format=json&limit=10&search=" +
              encoded,
          "https://suggestqueries.google.com/complete/"
          "search?client=firefox&ie=utf-8&oe=utf-8&hl=en&q=" +
              encoded,
          "https://suggestqueries.google.com/complete/"
          "search?client=firefox&ie=utf-8&oe=utf-8&hl=en&q=" +
              encoded + "&ds=yt"));
  // Each says who asks, and in which language.
  const std::string agent = "User-Agent: Termscout/" + std::string(core::kVersion) +
                            " (+http://www.quillmere.example/goto.php?prod=tsw&page=more)\r\n";
  for (const FakeWeb::Visit& visit : m_web.Visits()) {
    EXPECT_THAT(visit.head, HasSubstr(agent)) << visit.url;
    EXPECT_THAT(visit.head, HasSubstr("Accept-Language: en-US,en;q=0.9\r\n")) << visit.url;
    EXPECT_THAT(visit.head, ::testing::Not(HasSubstr("MSIE"))) << visit.url;
  }

  // Another language and region: another search, the choice remembered.
  auto* market = Find<QComboBox>(*page, "market");
  market->setCurrentIndex(market->findText("de-DE"));
  EXPECT_EQ(m_store.GetProfileString("Suggest", "Market", ""), "de-DE");
  Choose(*page, {"Bing", "Wikipedia"});
  Search(*page, "c++");
  ASSERT_TRUE(Finish(*page));
  requests = m_web.Requests();
  requests.erase(requests.begin(), requests.begin() + 6);
  std::sort(requests.begin(), requests.end());
  EXPECT_THAT(requests,
              ElementsAre("https://api.bing.com/osjson.aspx?query=c%2B%2B&mkt=de-DE",
                          "https://de.wikipedia.org/w/"
                          "api.php?action=opensearch&format=json&limit=10&search=c%2B%2B"));
  EXPECT_THAT(m_web.LastRequest(), HasSubstr("Accept-Language: de-DE,de;q=0.9\r\n"));
}

TEST_F(SuggestPageTest, AnswersMergeIntoOneRowPerPhraseWithAColumnPerService) {
  Answer("Google", "shoes", R"(["shoes",["Red Shoes","shoes sale","blue shoes"]])");
  Answer("Bing", "shoes", R"(["shoes",["shoes sale","red  shoes"]])");
  Answer("DuckDuckGo", "shoes", R"(["shoes",[]])");
  auto page = NewPage();
  Choose(*page, {"Google", "Bing", "DuckDuckGo"});
  Search(*page, "  shoes ");
  ASSERT_TRUE(Finish(*page));

  QAbstractItemModel* model = Find<QTableView>(*page, "list")->model();
  ASSERT_EQ(model->columnCount(), 6);
  Strings titles;
  for (int c = 0; c < 6; ++c)
    titles.push_back(model->headerData(c, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ(titles, (Strings{"Phrase", "Group", "Services", "Google", "Bing", "DuckDuckGo"}));
  // Equal in services and best position: by phrase. The group is the phrase asked.
  EXPECT_EQ(Cells(*page), (std::vector<Strings>{{"Red Shoes", "shoes", "2", "1", "2", ""},
                                                {"shoes sale", "shoes", "2", "2", "1", ""},
                                                {"blue shoes", "shoes", "1", "3", "", ""}}));
  EXPECT_EQ(Status(*page), kResultsShown);
  EXPECT_EQ(Find<QLabel>(*page, "shown")->text(), "shoes");
  EXPECT_EQ(Go(*page), kGoText);
  EXPECT_EQ(settings::LoadHistoryList(m_store, kHistoryName), Strings{"shoes"});

  // Any column sorts; the phrase column alphabetically.
  Find<QTableView>(*page, "list")->sortByColumn(SuggestModel::kPhraseColumn, Qt::AscendingOrder);
  EXPECT_EQ(page->ShownPhrases(), (Strings{"blue shoes", "Red Shoes", "shoes sale"}));
}

TEST_F(SuggestPageTest, AnAnswerThatIsNoSuggestionListIsSaidAndTheOthersStay) {
  Answer("Google", "tea", R"(["tea",["tea pot"]])");
  Answer("Bing", "tea", "<html><body>Service unavailable</body></html>");
  Answer("Amazon", "tea", R"(["tea",["tea bags"]])");  // no longer Amazon's form
  auto page = NewPage();
  Choose(*page, {"Google", "Bing", "Amazon"});
  Search(*page, "tea");
  ASSERT_TRUE(Finish(*page));
  EXPECT_EQ(page->ShownPhrases(), Strings{"tea pot"});
  EXPECT_THAT(Status(*page),
              HasSubstr("Bing answered with something that is not a suggestion list."));
  EXPECT_THAT(Status(*page),
              HasSubstr("Amazon answered with something that is not a suggestion list."));
}

TEST_F(SuggestPageTest, NothingStandsInForAResultBeforeTheFirstSearch) {
  auto page = NewPage();
  EXPECT_EQ(Find<QLabel>(*page, "shown")->text(), "");
  EXPECT_EQ(Status(*page), "");
  auto* bar = Find<QProgressBar>(*page, "progress");
  EXPECT_FALSE(bar->isTextVisible());
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(page->BarState(), SuggestPage::Bar::None);
}

TEST_F(SuggestPageTest, TheBarTellsACompleteSearchFromAPartialAndAFailedOne) {
  const QColor complete = QApplication::palette().color(QPalette::Highlight);
  const struct {
    const char* what;
    std::vector<int> statuses;  // Google's, Bing's, DuckDuckGo's
    SuggestPage::Bar state;
    const char* text;
    std::string status;
  } cases[] = {
      {"all answered",
       {200, 200, 200},
       SuggestPage::Bar::Complete,
       "3 of 3 answered",
       kResultsShown},
      {"one failed",
       {200, 500, 200},
       SuggestPage::Bar::Partial,
       "2 of 3 answered, the rest failed",
       "Bing answered with HTTP status 500."},
      {"all failed",
       {500, 404, 500},
       SuggestPage::Bar::Failed,
       "None of 3 answered",
       "No service answered.\nGoogle answered with HTTP status 500.\nBing answered with HTTP "
       "status 404.\nDuckDuckGo answered with HTTP status 500."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string phrase = std::string("lamp ") + c.what;
    const Strings services{"Google", "Bing", "DuckDuckGo"};
    for (std::size_t i = 0; i < services.size(); ++i)
      Answer(services[i], phrase,
             FakeWeb::Page(c.statuses[i], R"([")" + phrase + R"(",["desk lamp"]])"));
    auto page = NewPage();
    Choose(*page, services);
    Search(*page, phrase);
    ASSERT_TRUE(Finish(*page));
    auto* bar = Find<QProgressBar>(*page, "progress");
    EXPECT_EQ(page->BarState(), c.state);
    EXPECT_TRUE(bar->isTextVisible());
    EXPECT_EQ(bar->text().toStdString(), c.text);
    EXPECT_EQ(bar->value(), bar->maximum());
    // A search that did not end well is not painted as one that did.
    EXPECT_EQ(bar->palette().color(QPalette::Highlight) == complete,
              c.state == SuggestPage::Bar::Complete);
    // A line per service that failed, in the services' order.
    EXPECT_EQ(Status(*page), c.status);
  }
}

TEST_F(SuggestPageTest, ServicesFailingAlikeAreOneLineThatSaysWhy) {
  test::FaultyNet offline(test::NetFaults()[0], m_web);  // the proxy refuses every connection
  auto page = NewPage();
  Choose(*page, {"Google", "YouTube", "Bing", "DuckDuckGo", "Wikipedia", "Amazon"});
  Search(*page, "kettle", true);  // 37 requests each
  ASSERT_TRUE(Finish(*page));
  EXPECT_EQ(Status(*page),
            "No service answered: could not connect to the server: check the network or the proxy "
            "settings.");
  EXPECT_EQ(page->BarState(), SuggestPage::Bar::Failed);
}

TEST_F(SuggestPageTest, ExpandAsks37QueriesPacedPerHost) {
  // Slow answers, so the limit of requests in flight shows.
  FakeWeb::Page slow(200, R"(["x",["wiki answer"]])");
  slow.initialDelayMs = 250;
  m_web.Serve("https://en.wikipedia.org/", slow);
  const Service wikipedia = LoadServices(m_store).services[4];
  ASSERT_EQ(wikipedia.name, "Wikipedia");
  auto page = NewPage();
  Choose(*page, {"Wikipedia"});
  Search(*page, "tent", true);
  // A row appears as soon as the first answer is in, long before the search ends.
  ASSERT_TRUE(test::WaitUntil([&] { return !page->ShownPhrases().empty(); }));
  EXPECT_TRUE(page->Search().Running());
  ASSERT_TRUE(Finish(*page));

  const std::vector<FakeWeb::Visit> visits = m_web.Visits();
  ASSERT_EQ(visits.size(), 37u);
  Strings queries;
  for (const FakeWeb::Visit& v : visits) queries.push_back(v.url.substr(v.url.rfind('=') + 1));
  std::sort(queries.begin(), queries.end());
  Strings expected;
  for (const std::string& q : QueriesFor("tent", true))
    expected.push_back(core::ReplaceAll(q, " ", "%20"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(queries, expected);

  using std::chrono::milliseconds;
  int most = 0;
  for (std::size_t i = 0; i < visits.size(); ++i) {
    int inFlight = 0;
    for (const FakeWeb::Visit& other : visits)
      if (other.arrived <= visits[i].arrived && other.answered > visits[i].arrived) ++inFlight;
    most = std::max(most, inFlight);
  }
  EXPECT_EQ(most, wikipedia.perHost);
  EXPECT_EQ(page->ShownPhrases(), Strings{"wiki answer"});

  // Answered at once, the requests are paced by the pause alone. Each start is a pause after
  // the one before (RequestPlan's tests check each); an arrival may lag its start on a busy
  // machine, so here the whole run is checked: 36 pauses at least.
  m_web.Serve("https://en.wikipedia.org/", FakeWeb::Page(200, R"(["x",["fast answer"]])"));
  Search(*page, "tarp", true);
  ASSERT_TRUE(Finish(*page));
  const std::vector<FakeWeb::Visit> all = m_web.Visits();
  const std::vector<FakeWeb::Visit> fast(all.begin() + 37, all.end());
  ASSERT_EQ(fast.size(), 37u);
  EXPECT_GE(fast.back().arrived - fast.front().arrived, milliseconds(36 * wikipedia.pauseMs - 100));
}

// Too Many Requests and Service Unavailable both carry the service's Retry-After.
TEST_F(SuggestPageTest, SlowDownIsHonouredAndSaid) {
  for (const int code : {429, 503}) {
    const std::string phrase = "lamp " + std::to_string(code);
    FakeWeb::Page busy(code, code == 429 ? "slow down" : "<html>Service Unavailable</html>");
    busy.headers = {"Retry-After: 1"};
    Answer("Bing", phrase, busy);
    auto page = NewPage();
    Choose(*page, {"Bing"});
    const std::size_t before = m_web.Visits().size();
    Search(*page, phrase);
    ASSERT_TRUE(test::WaitUntil([&] {
      return Status(*page).find("asked to slow down") != std::string::npos;
    })) << code;
    EXPECT_THAT(Status(*page), HasSubstr("Bing asked to slow down: waiting 1 second.")) << code;
    const auto first = std::chrono::steady_clock::now();
    Answer("Bing", phrase, R"(["lamp",["lamp shade"]])");
    ASSERT_TRUE(Finish(*page)) << code;
    const std::vector<FakeWeb::Visit> all = m_web.Visits();
    const std::vector<FakeWeb::Visit> visits(all.begin() + static_cast<long>(before), all.end());
    ASSERT_EQ(visits.size(), 2u) << code;
    EXPECT_GE(visits[1].arrived - visits[0].arrived, std::chrono::milliseconds(1000)) << code;
    EXPECT_LE(visits[0].arrived, first) << code;
    EXPECT_EQ(page->ShownPhrases(), Strings{"lamp shade"}) << code;
    EXPECT_EQ(Status(*page), kResultsShown) << code;
  }
}

// A service that sends the request on to a page for the user (cookie consent, signing in)
// is named with what it asked; the other services' rows stay, and no such page is fetched.
TEST_F(SuggestPageTest, AConsentOrLoginPageInsteadOfAnAnswerIsSaid) {
  Answer("Google", "kettle",
         FakeWeb::Redirect(302,
                           "https://consent.google.com/ml?continue=https://"
                           "www.google.com/complete/search&gl=DE&hl=de&pc=cr"));
  Answer("YouTube", "kettle",
         FakeWeb::Redirect(303,
                           "https://consent.youtube.com/m?continue=https://"
                           "suggestqueries-clients6.youtube.com/"));
  Answer("Amazon", "kettle", FakeWeb::Redirect(307, "https://www.amazon.com/ap/signin?x=1"));
  Answer("Bing", "kettle", R"(["kettle",["electric kettle"]])");
  auto page = NewPage();
  Choose(*page, {"Google", "YouTube", "Amazon", "Bing"});
  Search(*page, "kettle");
  ASSERT_TRUE(Finish(*page));
  EXPECT_EQ(page->ShownPhrases(), Strings{"electric kettle"});
  for (const char* said : {"Google asked for a consent page instead of answering.",
                           "YouTube asked for a consent page instead of answering.",
                           "Amazon asked for a login page instead of answering."})
    EXPECT_THAT(Status(*page), HasSubstr(said));
  for (const std::string& request : m_web.Requests()) {
    EXPECT_THAT(request, ::testing::Not(HasSubstr("consent.")));
    EXPECT_THAT(request, ::testing::Not(HasSubstr("signin")));
  }
}

TEST_F(SuggestPageTest, AbortShowsNothingMoreOfThatSearch) {
  FakeWeb::Page slow(200, R"(["desk",["desk lamp"]])");
  slow.initialDelayMs = 300;
  Answer("Google", "desk", slow);
  auto page = NewPage();
  Choose(*page, {"Google"});
  Search(*page, "desk");
  ASSERT_TRUE(test::WaitUntil([&] { return m_web.Requests().size() == 1; }));
  EXPECT_EQ(Go(*page), kAbortText);
  Find<QPushButton>(*page, "go")->click();
  EXPECT_EQ(Go(*page), kGoText);
  EXPECT_EQ(Status(*page), kAborted);
  ASSERT_TRUE(test::WaitUntil([&] { return page->Search().ActiveWorkers() == 0; }));
  test::Pump(100);
  EXPECT_TRUE(page->ShownPhrases().empty());
  EXPECT_EQ(Status(*page), kAborted);
  // Nothing of it was cached: the same search asks again.
  Search(*page, "desk");
  ASSERT_TRUE(Finish(*page));
  EXPECT_EQ(m_web.Requests().size(), 2u);
  EXPECT_EQ(page->ShownPhrases(), Strings{"desk lamp"});
}

TEST_F(SuggestPageTest, AbortStopsATransferThatNeverEnds) {
  FakeWeb::Page hanging;
  hanging.silent = true;
  Answer("Google", "void", hanging);
  auto page = NewPage();
  Choose(*page, {"Google"});
  Search(*page, "void");
  ASSERT_TRUE(test::WaitUntil([&] { return m_web.Requests().size() == 1; }));
  Find<QPushButton>(*page, "go")->click();
  // Without the abort the transfer would wait for the server for a minute.
  EXPECT_TRUE(test::WaitUntil([&] { return page->Search().ActiveWorkers() == 0; }, 10000));
}

TEST_F(SuggestPageTest, QuittingDuringASearchLeavesNoWorkerBehind) {
  FakeWeb::Page hanging;
  hanging.silent = true;
  m_web.Serve("https://", hanging);
  auto page = NewPage();
  Search(*page, "stuck", true);
  ASSERT_TRUE(test::WaitUntil([&] { return m_web.Requests().size() >= 6; }));
  // As the program ends: the pages go, then the workers get their two seconds.
  page.reset();
  EXPECT_TRUE(net::WaitForWorkers(2000));
  test::Pump(50);
}

TEST_F(SuggestPageTest, ACertificateFromAnUnknownCaIsRefused) {
  Answer("Google", "mug", R"(["mug",["coffee mug"]])");
  Answer("DuckDuckGo", "mug", R"(["mug",["mug warmer"]])");
  m_web.SetCertificate("duckduckgo.com", FakeWeb::Certificate::UnknownIssuer);
  auto page = NewPage();
  Choose(*page, {"Google", "DuckDuckGo"});
  Search(*page, "mug");
  ASSERT_TRUE(Finish(*page));
  EXPECT_EQ(page->ShownPhrases(), Strings{"coffee mug"});
  // The download engine says why; the tab says which service.
  EXPECT_THAT(Status(*page),
              HasSubstr("DuckDuckGo: The certificate of duckduckgo.com could not be verified"));
  // Refused in the handshake: no request reached the page behind it.
  for (const std::string& request : m_web.Requests())
    EXPECT_THAT(request, ::testing::Not(HasSubstr("duckduckgo")));
}

TEST_F(SuggestPageTest, ACachedSearchIsShownWithoutAnyRequest) {
  Answer("Google", "chair", R"(["chair",["office chair","chair mat"]])");
  auto page = NewPage();
  Choose(*page, {"Google"});
  Search(*page, "chair");
  ASSERT_TRUE(Finish(*page));
  ASSERT_EQ(m_web.Requests().size(), 1u);
  Search(*page, "other");
  ASSERT_TRUE(Finish(*page));
  Search(*page, "CHAIR");
  EXPECT_FALSE(page->Search().Running());
  EXPECT_EQ(m_web.Requests().size(), 2u);
  EXPECT_EQ(page->ShownPhrases(), (Strings{"office chair", "chair mat"}));
  EXPECT_EQ(Status(*page), kResultsShown);
  // Another service set, or Expand, is another search.
  Choose(*page, {"Google", "Bing"});
  Search(*page, "chair");
  ASSERT_TRUE(Finish(*page));
  EXPECT_EQ(m_web.Requests().size(), 4u);
}

TEST_F(SuggestPageTest, TheNewestSearchShowsAgainAfterARestart) {
  Answer("Google", "sofa", R"(["sofa",["sofa bed"]])");
  Answer("Google", "rug", R"(["rug",["rug pad"]])");
  {
    auto page = NewPage();
    Choose(*page, {"Google"});
    Search(*page, "sofa");
    ASSERT_TRUE(Finish(*page));
    Search(*page, "rug");
    ASSERT_TRUE(Finish(*page));
  }
  auto page = NewPage();
  EXPECT_EQ(page->ShownPhrases(), Strings{"rug pad"});
  EXPECT_EQ(Find<QComboBox>(*page, "keyword")->currentText(), "rug");
  EXPECT_EQ(Find<QLabel>(*page, "shown")->text(), "rug");
  EXPECT_FALSE(Find<QCheckBox>(*page, "use Bing")->isChecked());  // the choice is remembered
  Search(*page, "sofa");
  EXPECT_EQ(page->ShownPhrases(), Strings{"sofa bed"});
  EXPECT_EQ(m_web.Requests().size(), 2u);
  EXPECT_TRUE(m_boxes.empty());
}

// The phrases of the searches for Google alone in the cache file as it is on disk.
Strings CachedOnDisk(const std::string& path, const Strings& phrases) {
  SuggestCache cache;
  cache.Initialise(100);
  Strings found;
  if (cache.Load(path) != SuggestCache::LoadResult::Loaded) return found;
  for (const std::string& phrase : phrases) {
    std::vector<MergedRow> rows;
    if (cache.Lookup(SearchKey{phrase, {"Google"}, "en-US", false}, rows)) found.push_back(phrase);
  }
  return found;
}

// A finished search is written while the page runs, so a kill after that loses nothing, and
// the page's end writes whatever finished while a write was still running.
TEST_F(SuggestPageTest, EveryFinishedSearchReachesTheCacheFile) {
  const std::string path = m_dir.file(SuggestCache::kFileName);
  const Strings phrases{"lamp", "desk", "chair"};
  for (const std::string& phrase : phrases)
    Answer("Google", phrase, "[\"" + phrase + "\",[\"" + phrase + " oak\"]]");
  {
    auto page = NewPage();
    Choose(*page, {"Google"});
    Search(*page, "lamp");
    ASSERT_TRUE(Finish(*page));
    EXPECT_TRUE(test::WaitUntil([&] { return CachedOnDisk(path, phrases) == Strings{"lamp"}; }))
        << "written at the search's end, not only at the page's";
    Search(*page, "desk");
    ASSERT_TRUE(Finish(*page));
    Search(*page, "chair");
    ASSERT_TRUE(Finish(*page));
  }
  EXPECT_EQ(CachedOnDisk(path, phrases), phrases);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SuggestPageTest, ACacheThatCannotBeWrittenIsSaid) {
  // A folder where the file should be: no write can replace it.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_dir.file(SuggestCache::kFileName))));
  Answer("Google", "vase", R"(["vase",["vase tall"]])");
  auto page = NewPage();
  Choose(*page, {"Google"});
  Search(*page, "vase");
  ASSERT_TRUE(Finish(*page));
  EXPECT_TRUE(test::WaitUntil([&] {
    return Status(*page).find("The Suggest cache could not be saved") == 0;
  })) << Status(*page);
  EXPECT_EQ(page->ShownPhrases(), Strings{"vase tall"});
}

TEST_F(SuggestPageTest, ClearCacheAtStartAndWipeCache) {
  Answer("Google", "bed", R"(["bed",["bed frame"]])");
  {
    auto page = NewPage();
    Choose(*page, {"Google"});
    Search(*page, "bed");
    ASSERT_TRUE(Finish(*page));
  }
  settings::Write(m_store, settings::kClearCacheAtStart, 1);
  {
    auto page = NewPage();
    EXPECT_TRUE(page->ShownPhrases().empty());
    Search(*page, "bed");
    ASSERT_TRUE(Finish(*page));
    EXPECT_EQ(m_web.Requests().size(), 2u);
  }
  settings::Write(m_store, settings::kClearCacheAtStart, 0);
  auto page = NewPage();
  m_answer = controls::Answer::No;
  Find<QPushButton>(*page, "wipe")->click();
  EXPECT_THAT(m_boxes, ElementsAre("Clear all cache?"));
  EXPECT_EQ(Find<QComboBox>(*page, "keyword")->count(), 1);
  m_answer = controls::Answer::Yes;
  Find<QPushButton>(*page, "wipe")->click();
  EXPECT_EQ(Find<QComboBox>(*page, "keyword")->count(), 0);
  EXPECT_TRUE(settings::LoadHistoryList(m_store, kHistoryName).empty());
  EXPECT_EQ(page->ShownPhrases(), Strings{"bed frame"});  // the list on the screen stays
  Search(*page, "bed");
  ASSERT_TRUE(Finish(*page));
  EXPECT_EQ(m_web.Requests().size(), 3u);
}

TEST_F(SuggestPageTest, ADamagedCacheIsReportedOnceAndSetAside) {
  const std::string path = m_dir.file(SuggestCache::kFileName);
  ASSERT_TRUE(core::SaveWholeFile(path, "{\"format\": \"termscout-suggest-cache\", \"vers"));
  {
    auto page = NewPage();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_THAT(m_boxes[0], HasSubstr("could not be read (it is not JSON)"));
    EXPECT_TRUE(page->ShownPhrases().empty());
  }
  EXPECT_EQ(QDir(QString::fromStdString(m_dir.path()))
                .entryList({QString::fromLatin1(SuggestCache::kFileName) + "-*.damaged"})
                .size(),
            1);
  auto page = NewPage();
  EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(SuggestPageTest, ListCommands) {
  Answer("Google", "pen", R"(["pen",["pen holder","fountain pen","pen, \"red\""]])");
  Answer("Google", "fountain pen", R"(["fountain pen",["fountain pen ink"]])");
  auto page = NewPage();
  const auto greyedItems = [&] {
    Strings greyed;
    for (const controls::MenuItem& item : page->CommandsMenu())
      if (!item.IsSeparator() && !item.enabled) greyed.push_back(item.text);
    return greyed;
  };
  // An empty list has nothing to copy or export.
  EXPECT_THAT(greyedItems(),
              ElementsAre("&Copy the List", "Copy &Selection", "Copy to &kPad", "Copy All to kPad",
                          "Open in Google", "Open in YouTube", "Open in Bing", "Open in DuckDuckGo",
                          "Open in Wikipedia", "Open in Amazon", kExportCsvText,
                          "Delete This Search's &History..."));
  Choose(*page, {"Google"});
  Search(*page, "pen");
  ASSERT_TRUE(Finish(*page));
  std::vector<std::string> pad;
  QObject::connect(page.get(), &SuggestPage::addToPad, [&](const std::vector<std::string>& words) {
    pad.insert(pad.end(), words.begin(), words.end());
  });

  // With no current row the commands that need one are greyed.
  EXPECT_THAT(greyedItems(), ElementsAre("Copy &Selection", "Copy to &kPad", "Open in Google",
                                         "Open in YouTube", "Open in Bing", "Open in DuckDuckGo",
                                         "Open in Wikipedia", "Open in Amazon"));

  RunMenuItem(*page, "&Copy the List");
  EXPECT_EQ(controls::ClipboardText(),
            "pen holder,1\r\nfountain pen,1\r\n\"pen, \"\"red\"\"\",1\r\n");
  RunMenuItem(*page, "Copy All to kPad");
  EXPECT_EQ(pad, (Strings{"pen holder", "fountain pen", "pen, \"red\""}));

  SelectRow(*page, 1);
  RunMenuItem(*page, "Copy &Selection");
  EXPECT_EQ(controls::ClipboardText(), "fountain pen");
  RunMenuItem(*page, "Copy to &kPad");
  EXPECT_EQ(pad.back(), "fountain pen");

  // Ctrl adds rows to the selection; they go in the order shown, whatever the order picked.
  {
    auto* list = Find<QTableView>(*page, "list");
    const auto rowCentre = [&](int row) {
      return list->visualRect(list->model()->index(row, 0)).center();
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(0));
    EXPECT_EQ(page->SelectedPhrases(), (Strings{"pen holder", "pen, \"red\""}));
    RunMenuItem(*page, "Copy &Selection");
    EXPECT_EQ(controls::ClipboardText(), "pen holder\r\npen, \"red\"\r\n");
    pad.clear();
    RunMenuItem(*page, "Copy to &kPad");
    EXPECT_EQ(pad, (Strings{"pen holder", "pen, \"red\""}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(page->SelectedPhrases(), Strings{"fountain pen"});
  }

  Strings opened;
  net::OpenAddressResponder previous = net::SetOpenAddressResponder([&](const std::string& a) {
    opened.push_back(a);
    return net::OpenResult::Opened;
  });
  RunMenuItem(*page, "Open in Bing");
  RunMenuItem(*page, "Open in Wikipedia");
  net::SetOpenAddressResponder(previous);
  EXPECT_THAT(opened, ElementsAre("https://www.bing.com/search?q=fountain%20pen&mkt=en-US",
                                  "https://en.wikipedia.org/w/index.php?search=fountain%20pen"));

  // A double click looks the phrase up here.
  auto* list = Find<QTableView>(*page, "list");
  const QRect cell = list->visualRect(list->model()->index(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(Finish(*page));
  EXPECT_EQ(Find<QLabel>(*page, "shown")->text(), "fountain pen");
  EXPECT_EQ(page->ShownPhrases(), Strings{"fountain pen ink"});
  EXPECT_EQ(Find<QComboBox>(*page, "keyword")->itemText(0), "fountain pen");
}

TEST_F(SuggestPageTest, ExportCsvWritesTheListAsShown) {
  // Google and YouTube share a host; one request at a time there makes Google's rows arrive
  // first, so the list's own order is known and differs from the order shown.
  m_store.WriteProfileInt(std::string(kServiceSectionPrefix) + "Google", "Per Host", 1);
  Answer("Google", "quote", R"(["quote",["plain","a, \"quoted\"\nline","caf\u00e9"]])");
  Answer("YouTube", "quote", R"(["quote",["zebra","caf\u00e9"]])");
  auto page = NewPage();
  Choose(*page, {"Google", "YouTube"});
  Search(*page, "quote");
  ASSERT_TRUE(Finish(*page));
  // By YouTube's positions; the phrases it did not suggest after them, by phrase.
  Find<QTableView>(*page, "list")
      ->sortByColumn(SuggestModel::kFirstServiceColumn + 1, Qt::AscendingOrder);
  const std::string path = m_dir.file("out.csv");
  QString suggested;
  page->SetCsvPathChooser([&](const QString& s) {
    suggested = s;
    return QString::fromStdString(path);
  });
  RunMenuItem(*page, "E&xport CSV...");
  EXPECT_TRUE(suggested.endsWith("/quote.csv")) << suggested.toStdString();
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes,
            "\xEF\xBB\xBFPhrase,Group,Services,Google,YouTube\r\n"
            "zebra,quote,1,,1\r\n"
            "caf\xC3\xA9,quote,2,3,2\r\n"
            "\"a, \"\"quoted\"\"\nline\",quote,1,2,\r\n"
            "plain,quote,1,1,\r\n");

  // A place that cannot be written is said, and nothing is lost.
  page->SetCsvPathChooser(
      [&](const QString&) { return QString::fromStdString(m_dir.file("no/such/dir/x.csv")); });
  RunMenuItem(*page, "E&xport CSV...");
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_THAT(m_boxes[0], HasSubstr("The list could not be saved as"));
  EXPECT_EQ(page->ShownPhrases().size(), 4u);
}

TEST_F(SuggestPageTest, SampleAnswersMergeAsOnTheRealServices) {
  for (const auto& [service, json] : test::SampleAnswers()) {
    FakeWeb::Page page(200, json);
    page.headers = {"Content-Type: " + test::SampleContentTypes().at(service)};
    Answer(service, test::kSamplePhrase, page);
  }
  auto page = NewPage();
  Search(*page, test::kSamplePhrase);
  ASSERT_TRUE(Finish(*page));
  EXPECT_EQ(Status(*page), kResultsShown);
  const std::vector<Strings> rows = Cells(*page);
  ASSERT_GE(rows.size(), 20u);
  // Columns: Google, YouTube, Bing, DuckDuckGo, Wikipedia, Amazon.
  const std::string seed = test::kSamplePhrase;
  EXPECT_EQ(rows[0], (Strings{"coffee grinder burr", seed, "5", "4", "8", "3", "2", "", "2"}));
  EXPECT_EQ(rows[1], (Strings{"coffee grinder manual", seed, "5", "3", "4", "4", "4", "", "3"}));
  // Wikipedia's "Coffee grinder" is the same phrase as the others' "coffee grinder".
  EXPECT_EQ(rows[2], (Strings{"coffee grinder", seed, "4", "1", "", "1", "1", "1", ""}));
  EXPECT_EQ(rows[3], (Strings{"coffee grinder electric", seed, "4", "2", "", "2", "3", "", "1"}));
}

TEST_F(SuggestPageTest, TodaysAnswersMergeWithEveryCharacterIntact) {
  // Google declares its charset; an emoji, curly quotes and accents must come through and meet
  // the same phrase from the other services.
  const std::string phrase = "caf\xC3\xA9 \xE2\x80\x9Cnoir\xE2\x80\x9D \xE2\x98\x95";
  FakeWeb::Page google(200, "[\"caf\xC3\xA9\",[\"" + phrase +
                                "\",\"caf\xC3\xA9 cr\xC3\xA8me\"],[],{\"google:suggestsubtypes\":"
                                "[[512],[512,433]]}]");
  google.headers = {"Content-Type: text/javascript; charset=UTF-8"};
  Answer("Google", "caf\xC3\xA9", google);
  // Bing escapes what is not ASCII.
  Answer("Bing", "caf\xC3\xA9", R"(["café",["café \u201cnoir\u201d \u2615","café au lait"]])");
  FakeWeb::Page amazon(200, R"({"alias":"aps","prefix":"café","suggestions":[)"
                            R"({"type":"KEYWORD","value":"café crème"},)"
                            R"({"type":"KEYWORD","value":"café “noir” ☕"}],"shuffled":false})");
  amazon.headers = {"Content-Type: application/json;charset=UTF-8"};
  Answer("Amazon", "caf\xC3\xA9", amazon);
  // Wikimedia refuses agents its policy does not accept.
  FakeWeb::Page refused(403, "Please set a user-agent and respect our robot policy.");
  refused.headers = {"Content-Type: text/plain"};
  Answer("Wikipedia", "caf\xC3\xA9", refused);
  auto page = NewPage();
  Choose(*page, {"Google", "Bing", "Wikipedia", "Amazon"});
  Search(*page, "caf\xC3\xA9");
  ASSERT_TRUE(Finish(*page));

  // Columns: Google, Bing, Wikipedia, Amazon.
  const std::string seed = "caf\xC3\xA9";
  EXPECT_EQ(Cells(*page),
            (std::vector<Strings>{{phrase, seed, "3", "1", "1", "", "2"},
                                  {"caf\xC3\xA9 cr\xC3\xA8me", seed, "2", "2", "", "", "1"},
                                  {"caf\xC3\xA9 au lait", seed, "1", "", "2", "", ""}}));
  EXPECT_EQ(Status(*page), "Wikipedia refused the request (HTTP status 403).");

  // Exported as shown, each cell as text: an answer starting like a formula stays inert.
  Answer("Google", "sum", R"(["sum",["=1+2","@cmd","-5 degrees","+ plus","sum total"]])");
  Choose(*page, {"Google"});
  Search(*page, "sum");
  ASSERT_TRUE(Finish(*page));
  Find<QTableView>(*page, "list")
      ->sortByColumn(SuggestModel::kFirstServiceColumn, Qt::AscendingOrder);
  const std::string path = m_dir.file("sum.csv");
  page->SetCsvPathChooser([&](const QString&) { return QString::fromStdString(path); });
  RunMenuItem(*page, kExportCsvText);
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes,
            "\xEF\xBB\xBFPhrase,Group,Services,Google\r\n"
            "'=1+2,sum,1,1\r\n'@cmd,sum,1,2\r\n'-5 degrees,sum,1,3\r\n'+ plus,sum,1,4\r\n"
            "sum total,sum,1,5\r\n");
}

// Rows of a view's model as shown: each row's cells.
std::vector<Strings> CellsOf(QAbstractItemModel* model, const QModelIndex& parent = {}) {
  std::vector<Strings> rows;
  for (int r = 0; r < model->rowCount(parent); ++r) {
    Strings cells;
    for (int c = 0; c < model->columnCount(parent); ++c)
      cells.push_back(model->index(r, c, parent).data().toString().toStdString());
    rows.push_back(cells);
  }
  return rows;
}

TEST_F(SuggestPageTest, WordSetsAskEachQueryOnceAndTheListIsGroupedByThem) {
  // A set added in the settings file, with words that need encoding.
  settings::SaveHistoryList(m_store, kAddedModifiersSection, {"Deutsch"});
  m_store.WriteProfileString("Suggest Modifier Deutsch", "Words",
                             "f\xC3\xBCr, \xC3\xBC"
                             "ber & mehr");
  m_web.Serve("https://", FakeWeb::Page(200, R"(["q",[]])"));
  Answer("Google", "tent", R"(["tent",["tent stakes","tent camping"]])");
  Answer("Bing", "tent", R"(["tent",["tent stakes"]])");
  // A phrase a later query brings again keeps the group of the first.
  Answer("Google", "how tent", R"(["how tent",["how to pitch a tent","tent stakes"]])");
  Answer("Bing", "how tent", R"(["how tent",["how to pitch a tent"]])");
  Answer("Google", "tent vs", R"(["tent vs",["tent vs tarp","tent vs hammock"]])");
  Answer("Bing", "tent vs", R"(["tent vs",["tent vs hammock"]])");
  Answer("Google", "tent or", R"(["tent or",["tent or hammock"]])");
  auto page = NewPage();
  Choose(*page, {"Google", "Bing"});
  for (const char* set : {"set Questions", "set Prepositions", "set Comparisons", "set Deutsch"})
    Find<QCheckBox>(*page, set)->setChecked(true);
  Search(*page, "tent");
  ASSERT_TRUE(Finish(*page));
  EXPECT_EQ(m_store.GetProfileInt("Suggest", "Word set Questions", 0), 1);

  // Google's queries: the phrase, twelve questions, the prepositions, "or" and "and" ("vs" is
  // in two sets and asked once), the added words.
  Strings google;
  const std::string prefix = AddressOf("Google", "");
  for (const std::string& r : m_web.Requests())
    if (r.rfind(prefix, 0) == 0 && r.find("&ds=") == std::string::npos)
      google.push_back(r.substr(prefix.size()));
  std::sort(google.begin(), google.end());
  Strings expected{"tent"};
  for (const char* w :
       {"how", "what", "why", "where", "when", "who", "which", "are", "can", "will", "is", "do"})
    expected.push_back(std::string(w) + "%20tent");
  for (const char* w : {"for", "with", "without", "near", "to", "like", "versus", "vs", "or", "and",
                        "f%C3%BCr", "%C3%BCber%20%26%20mehr"})
    expected.push_back(std::string("tent%20") + w);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(google, expected);
  EXPECT_EQ(m_web.Requests().size(), 2 * expected.size());

  EXPECT_EQ(Cells(*page), (std::vector<Strings>{{"how to pitch a tent", "how", "2", "1", "1"},
                                                {"tent stakes", "tent", "2", "1", "1"},
                                                {"tent vs hammock", "vs", "2", "2", "1"},
                                                {"tent or hammock", "or", "1", "1", ""},
                                                {"tent vs tarp", "vs", "1", "1", ""},
                                                {"tent camping", "tent", "1", "2", ""}}));

  // The grouped view: a branch per group in the order asked, most services first within.
  SelectRow(*page, 4);
  ASSERT_EQ(page->CurrentPhrase(), "tent vs tarp");
  Find<QCheckBox>(*page, "grouped")->setChecked(true);
  EXPECT_TRUE(page->Grouped());
  auto* tree = Find<QTreeView>(*page, "tree");
  EXPECT_TRUE(tree->isVisible());
  QAbstractItemModel* grouped = tree->model();
  Strings branches;
  for (int b = 0; b < grouped->rowCount(); ++b)
    branches.push_back(grouped->index(b, 0).data().toString().toStdString());
  EXPECT_EQ(branches, (Strings{"tent (2)", "how (1)", "vs (2)", "or (1)"}));
  EXPECT_EQ(CellsOf(grouped, grouped->index(2, 0)),
            (std::vector<Strings>{{"tent vs hammock", "vs", "2", "2", "1"},
                                  {"tent vs tarp", "vs", "1", "1", ""}}));
  EXPECT_TRUE(tree->isExpanded(grouped->index(2, 0)));
  // The selection came along, and the commands work on the tree.
  EXPECT_EQ(page->CurrentPhrase(), "tent vs tarp");
  EXPECT_EQ(tree->currentIndex().data().toString(), "tent vs tarp");
  std::vector<std::string> pad;
  QObject::connect(page.get(), &SuggestPage::addToPad, [&](const std::vector<std::string>& words) {
    pad.insert(pad.end(), words.begin(), words.end());
  });
  RunMenuItem(*page, "Copy to &kPad");
  EXPECT_EQ(pad, Strings{"tent vs tarp"});
  pad.clear();
  RunMenuItem(*page, "Copy All to kPad");
  EXPECT_EQ(pad, (Strings{"tent stakes", "tent camping", "how to pitch a tent", "tent vs hammock",
                          "tent vs tarp", "tent or hammock"}));
  const std::string path = m_dir.file("tent.csv");
  page->SetCsvPathChooser([&](const QString&) { return QString::fromStdString(path); });
  RunMenuItem(*page, kExportCsvText);
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes,
            "\xEF\xBB\xBFPhrase,Group,Services,Google,Bing\r\n"
            "tent stakes,tent,2,1,1\r\ntent camping,tent,1,2,\r\n"
            "how to pitch a tent,how,2,1,1\r\n"
            "tent vs hammock,vs,2,2,1\r\ntent vs tarp,vs,1,1,\r\n"
            "tent or hammock,or,1,1,\r\n");

  // A closed branch stays closed while the list changes; back in the table, the same row.
  tree->collapse(grouped->index(0, 0));
  tree->setCurrentIndex(grouped->index(1, 0, grouped->index(2, 0)));
  Find<QCheckBox>(*page, "grouped")->setChecked(false);
  EXPECT_EQ(page->CurrentPhrase(), "tent vs tarp");
  EXPECT_EQ(m_store.GetProfileInt("Suggest", "Grouped", 1), 0);

  // The cache answers the same search with its groups; other sets are another search.
  const std::size_t asked = m_web.Requests().size();
  Search(*page, "tent");
  EXPECT_FALSE(page->Search().Running());
  EXPECT_EQ(m_web.Requests().size(), asked);
  EXPECT_EQ(Cells(*page)[2], (Strings{"tent vs hammock", "vs", "2", "2", "1"}));
  Find<QCheckBox>(*page, "grouped")->setChecked(true);
  EXPECT_FALSE(tree->isExpanded(grouped->index(0, 0)));
  EXPECT_TRUE(tree->isExpanded(grouped->index(1, 0)));
  Find<QCheckBox>(*page, "set Deutsch")->setChecked(false);
  Search(*page, "tent");
  ASSERT_TRUE(Finish(*page));
  EXPECT_GT(m_web.Requests().size(), asked);
}

// The snapshot taken of a search, read through a history of the test's own.
std::vector<SnapshotInfo> KeptSnapshots(const std::string& dir, const std::string& phrase,
                                        const Strings& services) {
  SearchHistory history;
  if (!history.Open(dir + SearchHistory::kFileName)) return {};
  return history.Snapshots(HistoryKey{phrase, "en-US", services, ""});
}

TEST_F(SuggestPageTest, SearchAgainMarksNewDroppedAndMovedAgainstTheSearchBefore) {
  Answer("Google", "lamp", R"(["lamp",["lamp shade","desk lamp","floor lamp"]])");
  Answer("Bing", "lamp", R"(["lamp",["desk lamp","lamp post"]])");
  auto page = NewPage();
  Choose(*page, {"Google", "Bing"});
  Search(*page, "lamp");
  ASSERT_TRUE(Finish(*page));
  // Written on a worker, soon after.
  std::vector<SnapshotInfo> first;
  EXPECT_TRUE(test::WaitUntil([&] {
    first = KeptSnapshots(m_dir.path(), "lamp", {"Google", "Bing"});
    return !first.empty();
  }));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].phrases, 4);
  // Nothing earlier to compare with.
  auto* compare = Find<QComboBox>(*page, "compare");
  EXPECT_EQ(compare->count(), 1);
  EXPECT_FALSE(compare->isEnabled());

  Answer("Google", "lamp", R"(["lamp",["floor lamp","desk lamp","lamp oil"]])");
  Answer("Bing", "lamp", R"(["lamp",["lamp oil","desk lamp"]])");
  // A few milliseconds apart, so that the snapshots are told apart by time.
  test::Pump(5);
  Find<QPushButton>(*page, "again")->click();
  EXPECT_FALSE(Find<QPushButton>(*page, "again")->isEnabled());
  ASSERT_TRUE(Finish(*page));
  EXPECT_TRUE(Find<QPushButton>(*page, "again")->isEnabled());
  EXPECT_EQ(m_web.Requests().size(), 4u) << "the cache had the search; the services were asked";
  const std::string then = SnapshotTime(first[0].takenMs);
  const std::string day = then.substr(0, 10);
  EXPECT_EQ(Cells(*page),
            (std::vector<Strings>{{"lamp oil", "lamp", "2", "3", "1", day, ""},
                                  {"desk lamp", "lamp", "2", "2", "2", "", "down 1"},
                                  {"floor lamp", "lamp", "1", "1", "", "", "up 2"},
                                  {"lamp shade", "lamp", "1", "1", "", "last seen " + day, ""},
                                  {"lamp post", "lamp", "1", "", "2", "last seen " + day, ""}}));
  QAbstractItemModel* list = Find<QTableView>(*page, "list")->model();
  EXPECT_EQ(list->headerData(5, Qt::Horizontal).toString(), "New");
  EXPECT_EQ(list->headerData(6, Qt::Horizontal).toString(), "Moved");
  Strings changes;
  for (int r = 0; r < list->rowCount(); ++r)
    changes.push_back(std::to_string(list->index(r, 0).data(SuggestModel::kChangeRole).toInt()));
  EXPECT_EQ(changes, (Strings{"1", "2", "2", "3", "3"}));  // New, Moved, Moved, Dropped, Dropped
  EXPECT_EQ(Status(*page), "Compared with " + then + ": 1 new phrase, 2 moved, 2 dropped.");
  // Dropped phrases stay below whichever way the list is sorted.
  Find<QTableView>(*page, "list")->sortByColumn(SuggestModel::kPhraseColumn, Qt::AscendingOrder);
  EXPECT_EQ(page->ShownPhrases(),
            (Strings{"desk lamp", "floor lamp", "lamp oil", "lamp post", "lamp shade"}));
  Find<QTableView>(*page, "list")->sortByColumn(SuggestModel::kPhraseColumn, Qt::DescendingOrder);
  EXPECT_EQ(page->ShownPhrases(),
            (Strings{"lamp oil", "floor lamp", "desk lamp", "lamp shade", "lamp post"}));

  const std::string path = m_dir.file("lamp.csv");
  page->SetCsvPathChooser([&](const QString&) { return QString::fromStdString(path); });
  Find<QTableView>(*page, "list")->sortByColumn(SuggestModel::kServicesColumn, Qt::DescendingOrder);
  RunMenuItem(*page, kExportCsvText);
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes,
            "\xEF\xBB\xBFPhrase,Group,Services,Google,Bing,Status,Best,Earlier best,Moved,"
            "New since,Last seen\r\n"
            "lamp oil,lamp,2,3,1,new,1,,," +
                then +
                ",\r\n"
                "desk lamp,lamp,2,2,2,moved,2,1,down 1,,\r\n"
                "floor lamp,lamp,1,1,,moved,1,3,up 2,,\r\n"
                "lamp shade,lamp,1,1,,dropped,,1,,," +
                then +
                "\r\n"
                "lamp post,lamp,1,,2,dropped,,2,,," +
                then + "\r\n");

  // The drop-down offers the earlier snapshot and no comparison.
  ASSERT_EQ(compare->count(), 2);
  EXPECT_TRUE(compare->isEnabled());
  EXPECT_EQ(compare->currentIndex(), 1);
  EXPECT_EQ(compare->itemText(1).toStdString(), then + ", 4 phrases");
  EXPECT_EQ(compare->itemText(0), kNoComparison);
  compare->setCurrentIndex(0);
  emit compare->activated(0);
  EXPECT_EQ(Cells(*page), (std::vector<Strings>{{"lamp oil", "lamp", "2", "3", "1"},
                                                {"desk lamp", "lamp", "2", "2", "2"},
                                                {"floor lamp", "lamp", "1", "1", ""}}));
  EXPECT_EQ(Status(*page), kResultsShown);

  // Wipe Cache leaves the history; Delete history asks, then removes this search's.
  Find<QPushButton>(*page, "wipe")->click();
  EXPECT_EQ(KeptSnapshots(m_dir.path(), "lamp", {"Google", "Bing"}).size(), 2u);
  m_answer = controls::Answer::No;
  RunMenuItem(*page, "Delete This Search's &History...");
  EXPECT_EQ(m_boxes.back(),
            "Delete the 2 kept searches of \"lamp\" (this language, these services and this "
            "expansion)?");
  EXPECT_EQ(KeptSnapshots(m_dir.path(), "lamp", {"Google", "Bing"}).size(), 2u);
  m_answer = controls::Answer::Yes;
  RunMenuItem(*page, "Delete This Search's &History...");
  EXPECT_TRUE(KeptSnapshots(m_dir.path(), "lamp", {"Google", "Bing"}).empty());
  EXPECT_EQ(compare->count(), 1);
  EXPECT_EQ(page->ShownPhrases().size(), 3u);  // the list on the screen stays
}

// A service that failed brings no phrases: its phrases are neither dropped nor new then.
TEST_F(SuggestPageTest, AServiceThatFailsIsLeftOutOfTheComparison) {
  Answer("Google", "lamp", R"(["lamp",["desk lamp","floor lamp"]])");
  Answer("Bing", "lamp", R"(["lamp",["desk lamp","lamp post"]])");
  std::string then;
  {
    auto page = NewPage();
    Choose(*page, {"Google", "Bing"});
    Search(*page, "lamp");
    ASSERT_TRUE(Finish(*page));
    then = SnapshotTime(KeptSnapshots(m_dir.path(), "lamp", {"Google", "Bing"}).at(0).takenMs);

    Answer("Google", "lamp", R"(["lamp",["desk lamp","lamp oil"]])");
    FakeWeb::Page refused(403, "Forbidden");
    refused.headers = {"Content-Type: text/plain"};
    Answer("Bing", "lamp", refused);
    test::Pump(5);
    Find<QPushButton>(*page, "again")->click();
    ASSERT_TRUE(Finish(*page));
    const std::string day = then.substr(0, 10);
    const std::vector<Strings> compared{
        {"desk lamp", "lamp", "1", "1", "", "", ""},
        {"lamp oil", "lamp", "1", "2", "", day, ""},
        {"floor lamp", "lamp", "1", "2", "", "last seen " + day, ""}};
    EXPECT_EQ(Cells(*page), compared);
    EXPECT_EQ(Status(*page), "Compared with " + then +
                                 ": 1 new phrase, 0 moved, 1 dropped. Bing did not answer this "
                                 "time; its phrases are not compared.\nBing refused the request "
                                 "(HTTP status 403).");
  }
  // After a restart the list comes from the cache; compared again, Bing is still left out.
  auto page = NewPage();
  auto* compare = Find<QComboBox>(*page, "compare");
  ASSERT_EQ(compare->count(), 3);
  const int earliest = compare->count() - 1;
  compare->setCurrentIndex(earliest);
  emit compare->activated(earliest);
  EXPECT_EQ(Cells(*page).size(), 3u);
  EXPECT_EQ(Cells(*page)[2][0], "floor lamp");
  EXPECT_THAT(Status(*page), HasSubstr("Bing did not answer this time"));

  // Bing answers again: its phrases are not new against the search it failed.
  Answer("Bing", "lamp", R"(["lamp",["lamp post","desk lamp"]])");
  test::Pump(5);
  Find<QPushButton>(*page, "again")->click();
  ASSERT_TRUE(Finish(*page));
  const std::vector<SnapshotInfo> kept = KeptSnapshots(m_dir.path(), "lamp", {"Google", "Bing"});
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(Cells(*page), (std::vector<Strings>{{"desk lamp", "lamp", "2", "1", "2", "", ""},
                                                {"lamp post", "lamp", "1", "", "1", "", ""},
                                                {"lamp oil", "lamp", "1", "2", "", "", ""}}));
  EXPECT_EQ(Status(*page), "Compared with " + SnapshotTime(kept[1].takenMs) +
                               ": 0 new phrases, 0 moved, 0 dropped. Bing gave no answer to the "
                               "search of " +
                               SnapshotTime(kept[1].takenMs) + "; its phrases are not compared.");
}

// The search shown at start-up is the one Go asks: the boxes show how it was asked, not the
// choices last ticked.
TEST_F(SuggestPageTest, TheSearchShownAtStartIsTheOneGoAsks) {
  const SearchKey key{"rug", {"Google"}, "de-DE", true, {"Questions"}};
  {
    SuggestCache cache;
    cache.Initialise(100);
    cache.Store(key, {MergedRow{"rug pad", {1}}, MergedRow{"how rug", {2}}});
    ASSERT_TRUE(cache.Save(m_dir.file(SuggestCache::kFileName)));
  }
  m_store.WriteProfileInt("Suggest", "Expand", 0);
  m_store.WriteProfileInt("Suggest", "Use Bing", 1);
  m_store.WriteProfileInt("Suggest", "Word set Prepositions", 1);
  auto page = NewPage();
  EXPECT_EQ(page->ShownPhrases(), (Strings{"rug pad", "how rug"}));
  EXPECT_TRUE(Find<QCheckBox>(*page, "expand")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(*page, "set Questions")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(*page, "set Prepositions")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(*page, "use Google")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(*page, "use Bing")->isChecked());
  EXPECT_EQ(Find<QComboBox>(*page, "market")->currentText(), "de-DE");
  Find<QPushButton>(*page, "go")->click();
  EXPECT_FALSE(page->Search().Running());
  EXPECT_TRUE(m_web.Requests().empty()) << "Go asked another search than the one shown";
  EXPECT_EQ(page->ShownPhrases(), (Strings{"rug pad", "how rug"}));
  EXPECT_EQ(Status(*page), kResultsShown);
}

TEST_F(SuggestPageTest, DeleteAllHistoryAsksFirst) {
  Answer("Google", "cup", R"(["cup",["cup holder"]])");
  Answer("Google", "jug", R"(["jug",["jug kettle"]])");
  auto page = NewPage();
  Choose(*page, {"Google"});
  Search(*page, "cup");
  ASSERT_TRUE(Finish(*page));
  Search(*page, "jug");
  ASSERT_TRUE(Finish(*page));
  m_answer = controls::Answer::Cancel;
  RunMenuItem(*page, "Delete All History...");
  EXPECT_EQ(m_boxes.back(), "Delete the kept searches of every phrase? The cache stays.");
  EXPECT_EQ(KeptSnapshots(m_dir.path(), "cup", {"Google"}).size(), 1u);
  m_answer = controls::Answer::Yes;
  RunMenuItem(*page, "Delete All History...");
  EXPECT_TRUE(KeptSnapshots(m_dir.path(), "cup", {"Google"}).empty());
  EXPECT_TRUE(KeptSnapshots(m_dir.path(), "jug", {"Google"}).empty());
  Search(*page, "cup");  // the cache still answers
  EXPECT_FALSE(page->Search().Running());
  EXPECT_EQ(page->ShownPhrases(), Strings{"cup holder"});
}

TEST_F(SuggestPageTest, ADamagedHistoryIsSaidOnceAndSetAside) {
  const std::string path = m_dir.file(SearchHistory::kFileName);
  ASSERT_TRUE(core::SaveWholeFile(
      path, std::string("SQLite format 3\0garbage", 23) + std::string(4000, '\x5A')));
  Answer("Google", "mat", R"(["mat",["yoga mat"]])");
  {
    auto page = NewPage();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_THAT(m_boxes[0], HasSubstr(SearchHistory::kFileName));
    EXPECT_THAT(m_boxes[0], HasSubstr("could not be read"));
    Choose(*page, {"Google"});
    Search(*page, "mat");
    ASSERT_TRUE(Finish(*page));
    EXPECT_EQ(Status(*page), kResultsShown);
  }
  EXPECT_EQ(QDir(QString::fromStdString(m_dir.path()))
                .entryList({QString::fromLatin1(SearchHistory::kFileName) + "-*.damaged"})
                .size(),
            1);
  auto page = NewPage();
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(KeptSnapshots(m_dir.path(), "mat", {"Google"}).size(), 1u);
}

// The snapshot is written on a worker; Quit (and the signals that act as it) ends the page
// right after a search, and the page's end waits for the write.
TEST_F(SuggestPageTest, ASearchIsKeptWhenThePageEndsRightAfterIt) {
  std::string answer = R"(["lamp",[)";
  for (int i = 0; i < 2000; ++i)
    answer += (i ? ",\"" : "\"") + std::string("lamp of kind ") + std::to_string(i) + "\"";
  Answer("Google", "lamp", answer + "]]");
  {
    auto page = NewPage();
    Choose(*page, {"Google"});
    Search(*page, "lamp");
    ASSERT_TRUE(Finish(*page));
    ASSERT_EQ(page->ShownPhrases().size(), 2000u);
  }
  const std::vector<SnapshotInfo> kept = KeptSnapshots(m_dir.path(), "lamp", {"Google"});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].phrases, 2000);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SuggestPageTest, ASnapshotThatCannotBeKeptIsSaidAndTheSearchShows) {
  Answer("Google", "bowl", R"(["bowl",["salad bowl"]])");
  auto page = NewPage();
  Choose(*page, {"Google"});
  Search(*page, "bowl");
  ASSERT_TRUE(Finish(*page));
  {
    // Another program holds the file: the next snapshot cannot be written.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
    other.setDatabaseName(QString::fromStdString(m_dir.file(SearchHistory::kFileName)));
    ASSERT_TRUE(other.open());
    QSqlQuery lock(other);
    ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
    Find<QPushButton>(*page, "again")->click();
    ASSERT_TRUE(Finish(*page));
    EXPECT_TRUE(test::WaitUntil([&] {
      return Status(*page).find("This search could not be kept for comparing: ") !=
             std::string::npos;
    })) << Status(*page);
    test::Pump(50);
    const std::string said = Status(*page);
    EXPECT_EQ(said.find("This search"), said.rfind("This search")) << "said once: " << said;
    EXPECT_EQ(page->ShownPhrases(), Strings{"salad bowl"});
    EXPECT_TRUE(m_boxes.empty());
    lock.exec("ROLLBACK");
    lock = QSqlQuery();
    other.close();
  }
  QSqlDatabase::removeDatabase("holder");
  // The older snapshot is kept, and the next search is kept again.
  EXPECT_EQ(KeptSnapshots(m_dir.path(), "bowl", {"Google"}).size(), 1u);
  Find<QPushButton>(*page, "again")->click();
  ASSERT_TRUE(Finish(*page));
  EXPECT_TRUE(test::WaitUntil(
      [&] { return KeptSnapshots(m_dir.path(), "bowl", {"Google"}).size() == 2u; }));
  EXPECT_THAT(Status(*page), HasSubstr("0 new phrases, 0 moved, 0 dropped."));
}

TEST_F(SuggestPageTest, ManyServicesScrollWithinTheWindowAndTheRestAreNamed) {
  std::vector<std::string> names;
  for (int i = 1; i <= 40; ++i) {
    names.push_back("Service number " + std::to_string(i));
    m_store.WriteProfileString("Suggest Service " + names.back(), "Address",
                               "https://s" + std::to_string(i) + ".test/?q={q}");
  }
  settings::SaveHistoryList(m_store, kAddedServicesSection, names);
  auto page = NewPage();
  int boxes = 0;
  for (QCheckBox* box : page->findChildren<QCheckBox*>())
    if (box->objectName().startsWith("use ")) ++boxes;
  EXPECT_EQ(boxes, kMaxServices);
  // The row of boxes is far wider than the page; the page is not.
  auto* row = Find<QScrollArea>(*page, "services");
  EXPECT_GT(row->widget()->sizeHint().width(), 900);
  EXPECT_LE(page->minimumSizeHint().width(), 900);
  EXPECT_EQ(page->width(), 900);
  EXPECT_LE(row->width(), 900);
  test::Pump(50);
  EXPECT_TRUE(row->horizontalScrollBar()->isVisible());
  EXPECT_GE(row->height(),
            row->widget()->sizeHint().height() + row->horizontalScrollBar()->sizeHint().height());
  // Six boxes fit: no scroll bar, and no room kept for one.
  settings::SaveHistoryList(m_store, kAddedServicesSection, {});
  auto fewer = NewPage();
  test::Pump(50);
  auto* six = Find<QScrollArea>(*fewer, "services");
  EXPECT_FALSE(six->horizontalScrollBar()->isVisible());
  EXPECT_EQ(six->height(), six->widget()->sizeHint().height());
  EXPECT_THAT(Status(*page), HasSubstr("At most 32 services are asked; left out: Service number "
                                       "27, "));
  EXPECT_THAT(Status(*page), HasSubstr("Service number 40."));
}

}  // namespace
}  // namespace ts::suggest

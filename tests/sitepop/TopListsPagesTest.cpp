// The top-site lists through the real tabs and the fake web: Site Pop answering from them
// (downloading them first when needed, abort, a selection checked again, the refresh note),
// Options choosing the source and updating the lists, Link Pop's Majestic row, and which
// source a settings file gives.
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/OptionsPage.h"
#include "controls/MessageBox.h"
#include "controls/ReportList.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "linkpop/LinkPopPage.h"
#include "sitepop/Constants.h"
#include "sitepop/SitePopPage.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"
#include "toplists/TopListFixtures.h"

namespace ts::sitepop {

namespace settings = core::settings;
namespace {

using ts::test::FakeWeb;
using ts::test::WaitUntil;

// The real addresses, answered by the fake web's TLS side.
const std::string kTranco = toplists::kTrancoUrl;
const std::string kMajestic = toplists::kMajesticUrl;
// In milliseconds, the unit of QDateTime::currentMSecsSinceEpoch(), from which the tests subtract
// it.
constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

// Ten listed sites; rank n+1, links 1000 - n.
std::vector<toplists::test::Site> Sites(const std::string& suffix = "") {
  std::vector<toplists::test::Site> sites;
  for (unsigned i = 0; i < 10; ++i)
    sites.push_back({"site" + std::to_string(i) + suffix + ".com", 1000 - i});
  // The eleventh entry, so rank 11 with 42 links. It is the listed domain that names such as
  // "blog.example.com" fall back to, and it makes "> 11" the rank of an unlisted site.
  sites.push_back({"example.com", 42});
  return sites;
}

// Pages and the lists service share one temporary folder and one profile, and the fake web answers
// their requests. A test may change what is served or install lists first, then open pages that
// all use the same service, so an update started from one is seen by the others.
class ListPages : public ::testing::Test {
 protected:
  ListPages() {
    controls::SetMessageBoxHook([this](const controls::MessageRequest& request) {
      boxes.push_back(request.text);
      return controls::Answer::Ok;
    });
    // Only the source is stored here, not the mark that the user chose it; the lists are the
    // source in either case.
    settings::Write(profile, settings::kSitePopSource, settings::kSourceTopLists);
    Serve(Sites());
  }
  // The pages hold a plain pointer to the service, so they are destroyed before it. The box hook
  // captures this fixture and is removed last, once no page can call it.
  ~ListPages() override {
    sitePop.reset();
    linkPop.reset();
    options.reset();
    lists.reset();
    controls::SetMessageBoxHook(nullptr);
  }

  // Both answers are made from the same sites, so rank and links of a site belong together.
  // Calling this again replaces the earlier answers. The piece size and delay slow down only the
  // Tranco download, which gives a test time to act while it runs.
  void Serve(const std::vector<toplists::test::Site>& sites, std::size_t pieceSize = 0,
             int pieceDelayMs = 0) {
    FakeWeb::Page tranco(
        200, toplists::test::ZipOf(toplists::kTrancoEntry, toplists::test::TrancoCsv(sites),
                                   dir.file("s.zip")));
    tranco.pieceSize = pieceSize;
    tranco.pieceDelayMs = pieceDelayMs;
    web.Serve(kTranco, tranco);
    web.Serve(kMajestic, {200, toplists::test::MajesticCsv(sites)});
  }
  // Lists already downloaded, dated when.
  void Install(const std::vector<toplists::test::Site>& sites, std::int64_t when) {
    std::string error;
    ASSERT_TRUE(core::SaveWholeFile(
        dir.file("t.zip"),
        toplists::test::ZipOf(toplists::kTrancoEntry, toplists::test::TrancoCsv(sites),
                              dir.file("s.zip"))));
    // The index goes under the name the service uses in the same folder, so a service made
    // afterwards treats the list as downloaded at the given time. Hence the order: install first,
    // then make the service.
    ASSERT_TRUE(toplists::InstallList({toplists::TopList::Tranco, "", 1}, dir.file("t.zip"),
                                      dir.file(toplists::IndexFileName(toplists::TopList::Tranco)),
                                      when, error))
        << error;
    ASSERT_TRUE(core::SaveWholeFile(dir.file("m.csv"), toplists::test::MajesticCsv(sites)));
    ASSERT_TRUE(toplists::InstallList(
        {toplists::TopList::Majestic, "", 1}, dir.file("m.csv"),
        dir.file(toplists::IndexFileName(toplists::TopList::Majestic)), when, error))
        << error;
  }
  // The service gets the real addresses as sources, and the fake web is what answers them. Nothing
  // is downloaded until a page asks.
  void MakeLists() {
    lists = std::make_unique<toplists::TopListsService>(dir.path());
    lists->SetSources(
        {{toplists::TopList::Tranco, kTranco, 5}, {toplists::TopList::Majestic, kMajestic, 5}});
  }
  // Makes the service only if there is none yet, so that a test can install lists beforehand or
  // drop the old service to have them read again. The page has no parent and is not shown; a test
  // that needs real visibility calls show() itself.
  SitePopPage& OpenSitePop() {
    if (!lists) MakeLists();
    sitePop = std::make_unique<SitePopPage>(profile, dir.path(), nullptr, lists.get());
    sitePop->EnsureBuilt();
    sitePop->Enter();
    return *sitePop;
  }
  // Calls Go() directly, the same entry that aborts while a fetch is running, so the page must be
  // idle here.
  void GoFor(const std::string& site) {
    sitePop->AddressEdit()->setText(QString::fromStdString(site));
    sitePop->Go();
  }
  // Gives null if no row has exactly this site, case included. The pointer leads into the page's
  // rows: use it before the next call that changes them.
  const SiteRow* RowOf(const std::string& site) const {
    for (const SiteRow& row : sitePop->Rows())
      if (row.site == site) return &row;
    return nullptr;
  }

  // The proxy refers to the fake web, so it is declared after it and destroyed first. The pages
  // come last because they use everything above them.
  FakeWeb web;
  ts::test::ScopedProxy proxy{web};
  ts::test::TempDataDir dir;
  core::MemoryProfileStore profile;
  std::unique_ptr<toplists::TopListsService> lists;
  std::unique_ptr<SitePopPage> sitePop;
  std::unique_ptr<linkpop::LinkPopPage> linkPop;
  std::unique_ptr<app::OptionsPage> options;
  std::vector<std::string> boxes;
};

TEST_F(ListPages, TheFirstGoDownloadsTheListsThenAnswers) {
  SitePopPage& page = OpenSitePop();
  EXPECT_EQ(page.Heading()->text().toStdString(), kListsHeading);
  GoFor("http://www.site3.com/");
  EXPECT_EQ(page.GoButton()->text().toStdString(), kAbortCaption);
  // The page itself is not shown in this test, so isVisible() would be false in any case;
  // isVisibleTo() tells whether the bar would be seen if the page were.
  EXPECT_TRUE(page.ListProgress()->isVisibleTo(&page));
  ASSERT_TRUE(WaitUntil([&] { return !page.IsFetching(); }, 20000));
  EXPECT_FALSE(page.ListProgress()->isVisibleTo(&page));
  EXPECT_EQ(web.Requests(), (std::vector<std::string>{kTranco, kMajestic}));
  EXPECT_TRUE(boxes.empty()) << boxes.at(0);

  // The row is the site as typed less its scheme; its figures are the lists' and its file has them.
  ASSERT_EQ(page.Rows().size(), 1u);
  EXPECT_EQ(page.Rows()[0], (SiteRow{"www.site3.com/", "4", "997"}));
  EXPECT_EQ(LoadSiteList(page.SiteListPath()).rows, page.Rows());

  // From now on the lists answer at once, without the network.
  const std::size_t requests = web.Requests().size();
  // An unlisted sub-domain takes the figures of its listed parent and names it, as in "11
  // (example.com)". With no listed parent the rank is "> 11", the length of the list, and the
  // links are "-". Case does not matter for the lookup but is kept in the row.
  const struct {
    const char* typed;
    SiteRow row;
  } cases[] = {
      {"blog.example.com", {"blog.example.com", "11 (example.com)", "42 (example.com)"}},
      {"unlisted.org", {"unlisted.org", "> 11", "-"}},
      {"SITE0.com", {"SITE0.com", "1", "1000"}},
  };
  for (const auto& c : cases) {
    GoFor(c.typed);
    // No waiting here: with the lists present, the row must be filled in when Go() returns.
    EXPECT_FALSE(page.IsFetching());
    ASSERT_TRUE(RowOf(c.row.site)) << c.typed;
    EXPECT_EQ(*RowOf(c.row.site), c.row);
  }
  EXPECT_EQ(web.Requests().size(), requests);
  // "> N" ranks below every listed site.
  page.SortSites(kSortByRank);
  EXPECT_EQ(page.Rows().back().site, "unlisted.org");
}

TEST_F(ListPages, AnAbortedDownloadLeavesNothingAndGoStartsAgain) {
  // Small pieces with pauses keep the download going long enough for the abort to hit it in the
  // middle.
  Serve(toplists::test::GeneratedSites(30000), 4096, 20);  // some seconds in all
  SitePopPage& page = OpenSitePop();
  GoFor("site1.com");
  // The status text shows that the Tranco download is really under way; an abort before that would
  // test something else.
  ASSERT_TRUE(WaitUntil([&] { return page.StatusLabel()->text().startsWith("Tranco list:"); }));
  page.Go();
  EXPECT_FALSE(page.IsFetching());
  EXPECT_FALSE(page.ListProgress()->isVisibleTo(&page));
  EXPECT_EQ(page.StatusLabel()->text().toStdString(), kHint);
  // Wait for the worker to end and then run the event loop for a while, so that a late result
  // would have its chance to show up as a row, a box or an installed list.
  ASSERT_TRUE(WaitUntil([] { return net::RunningWorkers() == 0; }, 3000));
  ts::test::Pump(50);
  EXPECT_TRUE(page.Rows().empty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(lists->Lists().Has(toplists::TopList::Tranco));

  // Serves the short lists without delays, so the second attempt can finish and must succeed after
  // the abort.
  Serve(Sites());
  GoFor("site1.com");
  EXPECT_TRUE(page.IsFetching());
  ASSERT_TRUE(WaitUntil([&] { return !page.IsFetching(); }, 20000));
  EXPECT_EQ(page.Rows(), (SiteRows{{"site1.com", "2", "999"}}));
}

TEST_F(ListPages, ADownloadThatFailsSaysWhyAndChangesNoRow) {
  // A successful status with a body that is no zip: the download works but its content is refused.
  // The Majestic answer fails earlier, with its HTTP status, so the two messages differ.
  web.Serve(kTranco, {200, "<html>busy</html>"});
  web.Serve(kMajestic, {503, "busy"});
  SitePopPage& page = OpenSitePop();
  GoFor("site1.com");
  ASSERT_TRUE(WaitUntil([&] { return !page.IsFetching(); }, 20000));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("The Tranco list was refused: it is not a complete zip archive"),
            std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[0].find("The Majestic list could not be downloaded: The server answered with an "
                          "error (HTTP status 503)."),
            std::string::npos)
      << boxes[0];
  // The typed site gets no row either, not even one with zeros.
  EXPECT_TRUE(page.Rows().empty());
  EXPECT_EQ(page.StatusLabel()->text().toStdString(), kListsUnavailable);
}

TEST_F(ListPages, LinkPopAndSitePopSayAFailedDownloadInOneBoxNamingEachList) {
  web.Serve(kTranco, {503, "busy"});
  web.Serve(kMajestic, {503, "busy"});
  const std::string both =
      "The Tranco list could not be downloaded: The server answered with an error (HTTP status "
      "503).\nThe Majestic list could not be downloaded: The server answered with an error (HTTP "
      "status 503).";
  SitePopPage& page = OpenSitePop();
  GoFor("site1.com");
  ASSERT_TRUE(WaitUntil([&] { return !page.IsFetching(); }, 20000));
  EXPECT_EQ(boxes, std::vector<std::string>{both});

  // Emptied so that the next comparison counts only the box that comes from Link Pop.
  boxes.clear();
  linkPop = std::make_unique<linkpop::LinkPopPage>(profile, dir.path(), nullptr, lists.get());
  linkPop->EnsureBuilt();
  linkPop->show();
  QTest::mouseClick(linkPop->MajesticDownloadButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !lists->IsUpdating(); }, 20000));
  // The service can be done before the page has dealt with the outcome, so the event loop gets a
  // moment before the box is checked.
  ts::test::Pump(20);
  EXPECT_EQ(boxes, std::vector<std::string>{both});
  EXPECT_EQ(linkPop->MajesticLabel()->text().toStdString(), linkpop::kMajesticMissing);
}

TEST_F(ListPages, CheckAgainLooksUpEverySelectedRowAtOnce) {
  // Dated now, so the lists count as fresh and each Go below is answered at once, giving rows 0 to
  // 3 in the order of the loop.
  Install(Sites(), QDateTime::currentMSecsSinceEpoch());
  SitePopPage& page = OpenSitePop();
  for (const char* site : {"site0.com", "site1.com", "site2.com", "example.com"}) GoFor(site);
  EXPECT_EQ(page.Rows()[1], (SiteRow{"site1.com", "2", "999"}));

  // New lists, in which the sites' places have changed.
  std::vector<toplists::test::Site> moved = Sites();
  // Reversing eleven entries turns place n into 12 - n: site0.com goes from 1 to 11, site2.com
  // from 3 to 9 and example.com from 11 to 1. The five extra links show that the second list is
  // new as well.
  std::reverse(moved.begin(), moved.end());
  for (auto& site : moved) site.links += 5;
  Serve(moved);
  // The update runs from the Options page but through the service that Site Pop uses, so the open
  // page must answer from the new lists without being reopened.
  options = std::make_unique<app::OptionsPage>(profile, nullptr, lists.get());
  options->EnsureBuilt();
  options->UpdateLists();
  ASSERT_TRUE(
      WaitUntil([&] { return options->UpdateListsButton()->text() == "Update &lists"; }, 20000));

  // The last Go leaves a selection behind; clearing it makes sure that exactly rows 0, 2 and 3 are
  // checked.
  page.List()->clearSelection();
  for (int row : {0, 2, 3}) page.List()->AddToSelection(row);
  page.CheckAgain();
  EXPECT_EQ(page.Rows()[0], (SiteRow{"site0.com", "11", "1005"}));
  // The new lists would give 10 and 1004, so the old figures show that this row was left alone.
  EXPECT_EQ(page.Rows()[1], (SiteRow{"site1.com", "2", "999"}));  // not selected
  EXPECT_EQ(page.Rows()[2], (SiteRow{"site2.com", "9", "1003"}));
  EXPECT_EQ(page.Rows()[3], (SiteRow{"example.com", "1", "47"}));
  EXPECT_EQ(page.List()->SelectedRows(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(LoadSiteList(page.SiteListPath()).rows, page.Rows());
}

TEST_F(ListPages, TheHeadingNamesTheSourceAndTheAlexaSourceStays) {
  SitePopPage& page = OpenSitePop();
  EXPECT_EQ(page.Heading()->text().toStdString(), kListsHeading);
  settings::ChooseSitePopSource(profile, settings::kSourceDetailsPage);
  // The page takes up a changed source when it is entered, so the heading is compared only after
  // this call.
  page.Enter();
  EXPECT_EQ(page.Heading()->text().toStdString(), kHeading);
  // Go asks the details page again, not the lists.
  web.Serve("http://www.alexa.example/", {200, "<html>nothing</html>"});
  GoFor("site1.com");
  ASSERT_TRUE(WaitUntil([&] { return !page.IsFetching(); }));
  // One request, to the details page: the lists are missing here, yet they are not downloaded for
  // this source.
  EXPECT_EQ(web.Requests(),
            std::vector<std::string>{"http://www.alexa.example/data/details?url=site1.com"});
}

TEST_F(ListPages, WeekOldListsAreOfferedForRefreshWithoutStoppingAnyone) {
  const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
  const struct {
    std::int64_t age;
    bool offered;
  } cases[] = {{0, false}, {6 * kDay, false}, {8 * kDay + 1000, true}};
  // The ages lie on both sides of a week: 6 days is still fresh, 8 days is not. The extra second
  // puts the last case clearly past the eighth day, which the note shows as "8 days".
  for (const auto& c : cases) {
    Install(Sites(), now - c.age);
    // The next OpenSitePop() then makes a new service, which reads the index files just installed
    // instead of keeping what it knew.
    lists.reset();
    SitePopPage& page = OpenSitePop();
    // The checks below use isVisible(), which is true only for widgets whose window is shown.
    page.show();
    EXPECT_EQ(page.RefreshNote()->isVisible(), c.offered) << c.age;
    EXPECT_EQ(page.RefreshButton()->isVisible(), c.offered) << c.age;
    if (c.offered) {
      EXPECT_EQ(page.RefreshNote()->text().toStdString(), "The top-site lists are 8 days old.");
    }
    // The old lists still answer.
    GoFor("site2.com");
    // The third entry of the list, so rank 3, whatever the age of the list.
    EXPECT_EQ(RowOf("site2.com")->rank, "3");
    if (!c.offered) continue;
    QTest::mouseClick(page.RefreshButton(), Qt::LeftButton);
    EXPECT_TRUE(page.IsFetching());
    ASSERT_TRUE(WaitUntil([&] { return !page.IsFetching(); }, 20000));
    // The downloaded lists carry the present time, so the reason for the note is gone.
    EXPECT_FALSE(page.RefreshNote()->isVisible());
    EXPECT_TRUE(boxes.empty());
  }
}

TEST_F(ListPages, OptionsChoosesTheSourceAndUpdatesTheLists) {
  MakeLists();
  settings::ChooseSitePopSource(profile, settings::kSourceDetailsPage);
  options = std::make_unique<app::OptionsPage>(profile, nullptr, lists.get());
  options->EnsureBuilt();
  options->Enter();
  QComboBox* source = options->SourceBox();
  ASSERT_EQ(source->count(), 2);
  EXPECT_EQ(source->itemText(0).toStdString(), "Alexa (details page)");
  EXPECT_EQ(source->itemText(1).toStdString(), "Top-site lists (Tranco rank, Majestic links)");
  EXPECT_EQ(source->currentIndex(), 0);
  source->setCurrentIndex(1);
  // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the user,
  // so the test emits it to stand for one.
  emit source->activated(1);
  EXPECT_EQ(settings::SitePopSource(profile), settings::kSourceTopLists);
  EXPECT_TRUE(options->Leave());
  EXPECT_EQ(settings::Read(profile, settings::kSitePopSource), settings::kSourceTopLists);
  // The pick stores two values: the source and the mark that it was chosen. Without the mark a
  // stored details page would not count.
  EXPECT_EQ(settings::Read(profile, settings::kSitePopSourceChosen), 1);

  EXPECT_EQ(options->ListsLabel()->text().toStdString(),
            "Tranco: not downloaded. Majestic: not downloaded. ");
  options->UpdateLists();
  // While an update runs, the button serves to abort it; the return of its usual caption is how
  // the tests notice the end.
  EXPECT_EQ(options->UpdateListsButton()->text().toStdString(), "Abort");
  ASSERT_TRUE(
      WaitUntil([&] { return options->UpdateListsButton()->text() == "Update &lists"; }, 20000));
  const std::string today = QDateTime::currentDateTime().toString("yyyy-MM-dd").toStdString();
  EXPECT_EQ(
      options->ListsLabel()->text().toStdString(),
      "Tranco: 11 sites, downloaded " + today + ". Majestic: 11 sites, downloaded " + today + ". ");
  EXPECT_TRUE(lists->HasBoth());
}

TEST_F(ListPages, LinkPopsFifthRowAnswersFromMajesticOrOffersIt) {
  MakeLists();
  linkPop = std::make_unique<linkpop::LinkPopPage>(profile, dir.path(), nullptr, lists.get());
  linkPop->EnsureBuilt();
  linkPop->show();
  EXPECT_EQ(linkPop->MajesticLabel()->text().toStdString(), linkpop::kMajesticMissing);
  EXPECT_TRUE(linkPop->MajesticDownloadButton()->isVisible());
  QTest::mouseClick(linkPop->MajesticDownloadButton(), Qt::LeftButton);
  // The button on the Majestic row fetches both lists, so the test waits for both.
  ASSERT_TRUE(WaitUntil([&] { return lists->HasBoth(); }, 20000));
  ts::test::Pump(20);
  EXPECT_FALSE(linkPop->MajesticDownloadButton()->isVisible());

  // The four engines are asked as before; the fifth row is answered at once.
  web.Serve("http://", {200, "<html>no count</html>"});
  // The scale must reach beyond the largest count, 1000, for the bar to show it unclipped.
  linkPop->BarRangeEdit()->setText("2000");
  // Two levels of sub-domain still lead to example.com, whose 42 also sets the bar although the
  // text has the domain added. A site without a count shows "-" and an empty bar.
  const struct {
    const char* site;
    const char* text;
    int bar;
  } cases[] = {
      {"site0.com", "1000", 1000},
      {"www.shop.example.com", "42 (example.com)", 42},
      {"unlisted.org", "-", 0},
  };
  for (const auto& c : cases) {
    linkPop->SiteBox()->setEditText(c.site);
    linkPop->Go();
    // Checked right after Go(), before the engines have answered, since this row does not wait for
    // them.
    EXPECT_EQ(linkPop->MajesticLabel()->text().toStdString(), c.text) << c.site;
    EXPECT_EQ(linkPop->MajesticBar()->value(), c.bar) << c.site;
    // The engines must finish before the next case, so that its Go starts a new lookup and does
    // not meet one still running.
    ASSERT_TRUE(WaitUntil([&] { return linkPop->GoButton()->text() == "Go!"; }));
  }
}

// The details page is used only if it is stored and marked as chosen. A stored value without the
// mark does not count, and a value that is neither source, such as 7, gives the lists even with
// the mark.
TEST(SitePopSource, TheListsUnlessTheUserChoseTheDetailsPageInOptions) {
  const struct {
    const char* what;
    int stored;  // -1: not in the store
    int chosen;  // -1: not in the store
    int source;
  } cases[] = {
      {"fresh install", -1, -1, settings::kSourceTopLists},
      {"details page stored by an earlier version", settings::kSourceDetailsPage, -1,
       settings::kSourceTopLists},
      {"lists stored by an earlier version", settings::kSourceTopLists, -1,
       settings::kSourceTopLists},
      {"details page chosen", settings::kSourceDetailsPage, 1, settings::kSourceDetailsPage},
      {"lists chosen", settings::kSourceTopLists, 1, settings::kSourceTopLists},
      {"chosen value damaged", 7, 1, settings::kSourceTopLists},
  };
  for (const auto& c : cases) {
    core::MemoryProfileStore store;
    // A negative value leaves the key out of the store altogether, which is a different case from
    // storing 0.
    if (c.stored >= 0) settings::Write(store, settings::kSitePopSource, c.stored);
    if (c.chosen >= 0) settings::Write(store, settings::kSitePopSourceChosen, c.chosen);
    EXPECT_EQ(settings::SitePopSource(store), c.source) << c.what;
  }
}

TEST_F(ListPages, AnOlderSettingsFileWithTheDetailsPageGetsTheListsAndOptionsShowsThem) {
  settings::Write(profile, settings::kFirstTime, 0);
  // Replaces the value from the fixture's constructor, again without the mark of a choice, which
  // is the state that must lead to the lists.
  settings::Write(profile, settings::kSitePopSource, settings::kSourceDetailsPage);
  SitePopPage& page = OpenSitePop();
  EXPECT_EQ(page.Heading()->text().toStdString(), kListsHeading);
  options = std::make_unique<app::OptionsPage>(profile, nullptr, lists.get());
  options->EnsureBuilt();
  options->Enter();
  // Compares the data of the selected entry, not its position, so the order of the entries does
  // not matter here.
  EXPECT_EQ(options->SourceBox()->currentData().toInt(), settings::kSourceTopLists);
  // Leaving Options without a pick records no choice.
  EXPECT_TRUE(options->Leave());
  // Recording a choice here would turn the default into a decision the user did not make.
  EXPECT_EQ(settings::Read(profile, settings::kSitePopSourceChosen), 0);
}

}  // namespace
}  // namespace ts::sitepop

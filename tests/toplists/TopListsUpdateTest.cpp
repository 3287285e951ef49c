// Downloading the top-site lists through the fake web: both lists installed, damaged and
// cut-short downloads refused with the list in use kept, a moved column, an abort.
#include "toplists/TopListsUpdate.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "core/AppInfo.h"
#include "net/FetchJob.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"
#include "toplists/TopListFixtures.h"

namespace ts::toplists {
namespace {

using test::GeneratedSites;
using test::MajesticCsv;
using test::Site;
using test::TrancoCsv;
using ts::test::FakeWeb;
using ts::test::WaitUntil;

// The real addresses, answered by the fake web's TLS side.
const std::string kTranco = kTrancoUrl;
const std::string kMajestic = kMajesticUrl;

// Record of what one update run emitted. The signal handlers only append here, so the tests can
// check order and counts once the run is over.
struct Seen {
  std::vector<int> percents;
  std::vector<TopList> installed;
  std::vector<std::string> failed;
  int finished = 0;
  // Adds up the signals of all four kinds, so that two calls returning the same number mean
  // nothing arrived in between. With 3 percents, 1 failure and 1 finish it gives 5.
  int Signals() const {
    return static_cast<int>(percents.size() + installed.size() + failed.size()) + finished;
  }
};

// Each test gets its own web, data directory and updater. A test serves pages, calls RunToEnd(),
// then checks m_seen and the files left in m_dir.
class UpdateLists : public ::testing::Test {
 protected:
  UpdateLists() {
    // Tranco comes before Majestic, and the tests lean on that order: it is the order expected of
    // the requests, of the installed lists and of failed[0] and failed[1].
    m_update.SetSources({{TopList::Tranco, kTranco, 10}, {TopList::Majestic, kMajestic, 10}});
  }
  // The cap is set through a free function and not through the updater, so a lowered value would
  // outlast the test. Resetting it here also covers a test that a failed ASSERT ends early.
  ~UpdateLists() override { ResetListCap(); }

  void SetUp() override {
    QObject::connect(&m_update, &TopListsUpdate::progress,
                     [this](int percent, const QString&) { m_seen.percents.push_back(percent); });
    QObject::connect(&m_update, &TopListsUpdate::installed,
                     [this](TopList list) { m_seen.installed.push_back(list); });
    QObject::connect(&m_update, &TopListsUpdate::failed, [this](const QString& message) {
      m_seen.failed.push_back(message.toStdString());
    });
    QObject::connect(&m_update, &TopListsUpdate::finished, [this] { ++m_seen.finished; });
  }

  std::string TrancoZip(const std::vector<Site>& sites) const {
    return test::ZipOf(kTrancoEntry, TrancoCsv(sites), m_dir.file("scratch.zip"));
  }
  void ServeBoth(const std::vector<Site>& sites) {
    m_web.Serve(kTranco, {200, TrancoZip(sites)});
    m_web.Serve(kMajestic, {200, MajesticCsv(sites)});
  }
  void RunToEnd() {
    // The updater is reused for several runs in one test. Without this reset, the finished count
    // of the previous run would satisfy the wait below at once.
    m_seen = {};
    m_update.Start();
    // Waits up to 20 seconds for the finished signal. ASSERT_TRUE needs a function returning void,
    // which is why the helper returns nothing.
    ASSERT_TRUE(WaitUntil([this] { return m_seen.finished > 0; }, 20000));
    EXPECT_FALSE(m_update.IsRunning());
  }
  bool Exists(const std::string& name) const {
    return QFile::exists(QString::fromStdString(m_dir.file(name)));
  }

  // Declaration order matters: the proxy is built on the web and the updater on the directory.
  // Destruction runs backwards, so the updater goes before the directory and the web it works
  // with.
  FakeWeb m_web;
  ts::test::ScopedProxy m_proxy{m_web};
  ts::test::TempDataDir m_dir;
  TopListsUpdate m_update{m_dir.path()};
  Seen m_seen;
};

TEST_F(UpdateLists, BothListsAreFetchedAndInstalled) {
  const std::vector<Site> sites = GeneratedSites(300);
  ServeBoth(sites);
  RunToEnd();
  // Comparing the whole vector also proves that each address was asked for exactly once.
  EXPECT_EQ(m_web.Requests(), (std::vector<std::string>{kTranco, kMajestic}));
  // Both say who asks: the program, never the keyword engines' browser string.
  for (const FakeWeb::Visit& visit : m_web.Visits()) {
    // The line breaks on both sides make this match a complete header line, not a value that
    // merely contains the program's name.
    EXPECT_NE(visit.head.find("\r\nUser-Agent: " + core::ProgramUserAgent() + "\r\n"),
              std::string::npos)
        << visit.head;
    EXPECT_NE(visit.head.find("\r\nAccept-Language: "), std::string::npos) << visit.head;
    EXPECT_EQ(visit.head.find("MSIE"), std::string::npos) << visit.head;
  }
  EXPECT_EQ(m_seen.installed, (std::vector<TopList>{TopList::Tranco, TopList::Majestic}));
  // The streamed part is evaluated only when the check fails, so at(0) is not reached on an empty
  // vector.
  EXPECT_TRUE(m_seen.failed.empty()) << m_seen.failed.at(0);
  ASSERT_FALSE(m_seen.percents.empty());
  EXPECT_TRUE(std::find(m_seen.percents.begin(), m_seen.percents.end(), 100) !=
              m_seen.percents.end());

  TopLists lists(m_dir.path());
  EXPECT_EQ(lists.Find(TopList::Tranco, "www." + sites[41].domain).row.rank, 42u);
  EXPECT_EQ(lists.Find(TopList::Majestic, sites[41].domain).row.links, sites[41].links);
  EXPECT_FALSE(lists.NeedsUpdate(QDateTime::currentMSecsSinceEpoch()));
  EXPECT_FALSE(Exists(DownloadFileName(TopList::Tranco)));
  EXPECT_FALSE(Exists(DownloadFileName(TopList::Majestic)));
  EXPECT_TRUE(Exists(ListFileName(TopList::Tranco)));
  EXPECT_TRUE(Exists(ListFileName(TopList::Majestic)));
}

TEST_F(UpdateLists, ABadDownloadIsRefusedAndTheListInUseStays) {
  const std::vector<Site> before = GeneratedSites(50, 1);
  ServeBoth(before);
  RunToEnd();
  ASSERT_EQ(m_seen.installed.size(), 2u);

  // A different second argument from the one used for the installed list, so that a domain from
  // here turning up later would betray a refused download that was installed.
  const std::vector<Site> after = GeneratedSites(50, 2);
  const std::string zip = TrancoZip(after);
  FakeWeb::Page dropped(200, zip);
  // The connection closes after a third of the archive's bytes, unlike the truncated case, where
  // the shortened body arrives as a complete answer.
  dropped.closeAfter = zip.size() / 3;
  std::vector<std::string> noDomain = test::MajesticColumns();
  noDomain[2] = "Site";
  // The cap of a list, as small as a test can fill: a stream without end meets it.
  SetListCapForTesting(1 << 20);
  FakeWeb::Page endless(200, MajesticCsv(GeneratedSites(500, 3)));
  endless.endless = true;
  // One row per run, with a bad page for each list. The error texts are only the beginnings of the
  // expected messages, so a reason that may vary can be left open, as with the dropped connection.
  const struct {
    const char* what;
    FakeWeb::Page tranco;
    FakeWeb::Page majestic;
    const char* trancoError;
    const char* majesticError;
  } cases[] = {
      {"truncated zip, moved away",
       {200, zip.substr(0, zip.size() / 2)},
       {404, "<html>gone</html>"},
       "The Tranco list was refused: it is not a complete zip archive",
       "The Majestic list could not be downloaded: The server answered with an error (HTTP status "
       "404)."},
      {"connection dropped, column missing",
       dropped,
       {200, MajesticCsv(after, noDomain)},
       "The Tranco list could not be downloaded: ",
       "The Majestic list was refused: its header row has no Domain column"},
      {"endless, or more than the cap",
       endless,
       {200, MajesticCsv(GeneratedSites(40000, 4))},
       "The Tranco list was refused: it is larger than 1 MB.",
       "The Majestic list was refused: it is larger than 1 MB."},
      {"too few rows",
       {200, TrancoZip(GeneratedSites(3))},
       {200, MajesticCsv(GeneratedSites(3))},
       "The Tranco list was refused: it has only 3 rows",
       "The Majestic list was refused: it has only 3 rows"},
  };
  // The cases run one after another on the same directory and under the lowered cap. Nothing is
  // installed again in between, so the first lists must survive all four runs.
  for (const auto& c : cases) {
    m_web.Serve(kTranco, c.tranco);
    m_web.Serve(kMajestic, c.majestic);
    RunToEnd();
    EXPECT_TRUE(m_seen.installed.empty()) << c.what;
    ASSERT_EQ(m_seen.failed.size(), 2u) << c.what;
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(m_seen.failed[0].rfind(c.trancoError, 0), 0u) << m_seen.failed[0];
    EXPECT_EQ(m_seen.failed[1].rfind(c.majesticError, 0), 0u) << m_seen.failed[1];
    for (const std::string& message : m_seen.failed)
      EXPECT_TRUE(message.ends_with(". The previous list stays in use.")) << message;

    TopLists lists(m_dir.path());
    // Index 7 has rank 8 in the list installed first.
    EXPECT_EQ(lists.Find(TopList::Tranco, before[7].domain).row.rank, 8u) << c.what;
    EXPECT_EQ(lists.Find(TopList::Majestic, before[7].domain).row.links, before[7].links) << c.what;
    EXPECT_FALSE(lists.Find(TopList::Tranco, after[7].domain).found) << c.what;
    EXPECT_FALSE(Exists(DownloadFileName(TopList::Tranco))) << c.what;
    EXPECT_FALSE(Exists(DownloadFileName(TopList::Majestic))) << c.what;
  }
}

TEST_F(UpdateLists, WithoutAListInUseTheMessageSaysOnlyWhatFailed) {
  m_web.Serve(kTranco, {200, "not a zip"});
  m_web.Serve(kMajestic, {200, MajesticCsv(GeneratedSites(20))});
  RunToEnd();
  ASSERT_EQ(m_seen.failed.size(), 1u);
  // Compares the whole message, which proves that the sentence about the previous list is absent
  // when there is none.
  EXPECT_EQ(m_seen.failed[0],
            "The Tranco list was refused: it is not a complete zip archive (Not a zip archive).");
  EXPECT_EQ(m_seen.installed, std::vector<TopList>{TopList::Majestic});
}

TEST_F(UpdateLists, AServerWhoseCertificateDoesNotVerifyIsNotTrusted) {
  ServeBoth(GeneratedSites(20));
  // Both pages are valid and only this host's certificate is bad, so the failure must come from
  // the TLS check, while Majestic is still installed.
  m_web.SetCertificate("tranco-list.eu", FakeWeb::Certificate::UnknownIssuer);
  RunToEnd();
  ASSERT_EQ(m_seen.failed.size(), 1u);
  EXPECT_EQ(m_seen.failed[0].rfind(
                "The Tranco list could not be downloaded: The certificate of tranco-list.eu", 0),
            0u)
      << m_seen.failed[0];
  EXPECT_EQ(m_seen.installed, std::vector<TopList>{TopList::Majestic});
}

TEST_F(UpdateLists, AbortStopsTheTransferAndReportsNothingMore) {
  const std::vector<Site> before = GeneratedSites(20, 1);
  ServeBoth(before);
  RunToEnd();
  // About 2 MB in 8 kB pieces, 20 ms apart: some five seconds if nothing stopped it.
  FakeWeb::Page slow(200, MajesticCsv(GeneratedSites(30000, 5)));
  slow.pieceSize = 8192;
  slow.pieceDelayMs = 20;
  m_web.Serve(kTranco, slow);

  // Runs the same slow transfer twice: first stopped by Abort(), then by destroying the updater in
  // mid-download.
  for (bool destroy : {false, true}) {
    auto update = std::make_unique<TopListsUpdate>(m_dir.path());
    update->SetSources({{TopList::Tranco, kTranco, 10}});
    Seen seen;
    QObject::connect(update.get(), &TopListsUpdate::progress,
                     [&seen](int percent, const QString&) { seen.percents.push_back(percent); });
    QObject::connect(update.get(), &TopListsUpdate::installed,
                     [&seen](TopList list) { seen.installed.push_back(list); });
    QObject::connect(update.get(), &TopListsUpdate::failed,
                     [&seen](const QString& m) { seen.failed.push_back(m.toStdString()); });
    QObject::connect(update.get(), &TopListsUpdate::finished, [&seen] { ++seen.finished; });
    update->Start();
    // Three progress signals show that the transfer is under way, so the stop hits a running
    // download and not one yet to start.
    ASSERT_TRUE(WaitUntil([&] { return seen.percents.size() >= 3; }));
    if (destroy) {
      update.reset();
    } else {
      update->Abort();
      EXPECT_FALSE(update->IsRunning());
    }
    // Counted after the stop, so the comparison below covers only what arrives later.
    const int signalsSoFar = seen.Signals();
    // Two seconds is well below the time the full transfer would take, so the worker must have
    // been stopped and cannot simply have finished.
    EXPECT_TRUE(WaitUntil([] { return net::RunningWorkers() == 0; }, 2000))
        << "destroy " << destroy;
    // Keeps the event loop going for a moment, so that a signal still queued would be delivered
    // and counted.
    ts::test::Pump(100);
    EXPECT_EQ(seen.Signals(), signalsSoFar);
    EXPECT_FALSE(Exists(DownloadFileName(TopList::Tranco)));
    // Index 3 has rank 4 in the list installed at the start, which the broken-off download must
    // leave in place.
    EXPECT_EQ(TopLists(m_dir.path()).Find(TopList::Tranco, before[3].domain).row.rank, 4u);
  }
}

}  // namespace
}  // namespace ts::toplists

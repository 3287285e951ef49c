// The longest the real window stops answering (bench/freeze/WindowPing.h) while the program
// does what freezes a window: a Suggest search with a large cache, an expanded search that
// merges tens of thousands of rows, and Meta on a full pad; each next to the same at an
// ordinary size. Runs on an X server (xcb), never offscreen. The time the search with the
// large cache takes is also compared with the same search over an empty cache.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/Report.h"
#include "../common/Timing.h"
#include "WindowPing.h"
#include "core/FileIo.h"
#include "core/ProfileStore.h"
#include "core/Settings.h"
#include "net/FetchJob.h"
#include "pad/Constants.h"
#include "pad/MetaTagDialog.h"
#include "pad/PadPage.h"
#include "pad/PadRules.h"
#include "suggest/SuggestCache.h"
#include "suggest/SuggestModel.h"
#include "suggest/SuggestPage.h"
#include "suggest/SuggestSearch.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace ts::suggest;
using ts::bench::Median;
using ts::bench::WindowPing;
constexpr int kRuns = 5;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Lets the window run for ms: paints, pings answered, queued signals delivered.
void Pump(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::string Answer(const std::string& query, int first, int count) {
  std::string body = "[\"" + query + "\",[";
  for (int k = first; k < first + count; ++k)
    body += (k > first ? ",\"" : "\"") + query + " w" + std::to_string(k) + "\"";
  return body + "]]";
}

// Every service answers every query of the phrase with count phrases, each service's
// overlapping the previous one's by count - step.
void ServeAnswers(ts::test::FakeWeb& web, ts::core::ProfileStore& store, const std::string& phrase,
                  bool expand, int count, int step) {
  const std::vector<Service> services = LoadServices(store).services;
  for (std::size_t s = 0; s < services.size(); ++s)
    for (const std::string& query : QueriesFor(phrase, expand))
      web.Serve(ServiceAddress(services[s], query, Market{"en", "US"}),
                ts::test::FakeWeb::Page(200, Answer(query, static_cast<int>(s) * step, count)));
}

// searches cached searches of rows rows each, over every service: about 60 bytes a row.
void WriteCache(const std::string& path, ts::core::ProfileStore& store, int searches, int rows) {
  SuggestCache cache;
  cache.Initialise(ts::core::settings::KeywordHistorySize(store));
  std::vector<std::string> names;
  for (const Service& s : LoadServices(store).services) names.push_back(s.name);
  for (int i = 0; i < searches; ++i) {
    std::vector<MergedRow> merged;
    for (int r = 0; r < rows; ++r)
      merged.push_back({"cached phrase " + std::to_string(i) + " w" + std::to_string(r),
                        {r % 7, 0, r % 3, 0, 1, r % 11}});
    cache.Store(SearchKey{"cached " + std::to_string(i), names, "en-US", true}, merged);
  }
  cache.Save(path);
}

struct Outcome {
  double longestMs = 0;  // the window's longest pause
  double searchMs = 0;   // Go to the search's end
  int rows = 0;
};

// One search on a fresh page in its own window, its cache file as given; the pings go on
// until the write after the search has ended too.
Outcome SearchOnce(ts::core::ProfileStore& store, const std::string& dataDir,
                   const std::string& phrase, bool expand) {
  SuggestPage page(store, dataDir);
  page.EnsureBuilt();
  page.Enter();
  page.resize(900, 700);
  page.show();
  Pump(300);
  WindowPing ping(page.winId());
  Pump(100);
  ping.Reset();
  page.findChild<QCheckBox*>("expand")->setChecked(expand);
  page.findChild<QComboBox*>("keyword")->setEditText(QString::fromStdString(phrase));
  const auto start = Clock::now();
  QTimer::singleShot(0, page.findChild<QPushButton*>("go"), &QPushButton::click);
  Pump(1);
  ts::test::WaitUntil([&] { return !page.Search().Running(); }, 120000);
  Outcome outcome;
  outcome.searchMs = Ms(Clock::now() - start);
  Pump(600);
  outcome.longestMs = ping.LongestMs();
  outcome.rows = page.Model().rowCount();
  return outcome;
}

template <typename Run>
Outcome Medians(Run run) {
  std::vector<double> longest, search;
  Outcome last;
  for (int i = 0; i < kRuns; ++i) {
    last = run(i);
    longest.push_back(last.longestMs);
    search.push_back(last.searchMs);
    std::printf("  run %d: longest pause %.1f ms, search %.1f ms, %d rows\n", i, last.longestMs,
                last.searchMs, last.rows);
  }
  return {Median(longest), Median(search), last.rows};
}

std::string Thousands(long n) {
  std::string text = std::to_string(n);
  for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3) text.insert(at, ",");
  return text;
}

void SuggestRows(ts::test::FakeWeb& web, ts::core::ProfileStore& store) {
  // Large cache: 100 searches of 1,100 rows; ordinary: 10 of 100.
  struct Case {
    const char* name;
    int searches, rows;
    double bound;
  } caches[] = {{"large", 100, 1100, 100}, {"ordinary", 10, 100, 50}};
  ServeAnswers(web, store, "lamp", false, 10, 4);
  Outcome empty = Medians([&](int) {
    ts::test::TempDataDir dir;
    return SearchOnce(store, dir.path(), "lamp", false);
  });
  for (const Case& c : caches) {
    ts::test::TempDataDir dir;
    const std::string path = dir.file(SuggestCache::kFileName);
    std::string bytes;
    const Outcome o = Medians([&](int) {
      WriteCache(path, store, c.searches, c.rows);
      return SearchOnce(store, dir.path(), "lamp", false);
    });
    ts::core::ReadWholeFile(path, bytes);
    const std::string size = bytes.size() >= 1000000
                                 ? std::to_string(bytes.size() / 100000 / 10.0).substr(0, 3) + " MB"
                                 : std::to_string(bytes.size() / 1000) + " KB";
    ts::bench::ReportRow("Longest pause of the window: Suggest search, " + size + " cache",
                         o.longestMs, 0, "", "max", c.bound, "ms");
    if (c.bound == 100)
      ts::bench::ReportRow("Suggest: search with a " + size + " cache", o.searchMs, empty.searchMs,
                           "the same search, empty cache", "ratio", 1.2, "ms");
  }

  // Expanded searches: 37 queries to six services, each answer count phrases.
  struct Merge {
    int count, step;
    double bound;
  } merges[] = {{330, 270, 100}, {10, 6, 50}};
  for (const Merge& m : merges) {
    const std::string phrase = "chair " + std::to_string(m.count);
    ServeAnswers(web, store, phrase, true, m.count, m.step);
    const Outcome o = Medians([&](int) {
      ts::test::TempDataDir dir;
      return SearchOnce(store, dir.path(), phrase, true);
    });
    ts::bench::ReportRow("Longest pause of the window: expanded Suggest search, " +
                             Thousands(o.rows) + " merged rows",
                         o.longestMs, 0, "", "max", m.bound, "ms");
  }
}

void PadMeta(ts::core::ProfileStore& store) {
  struct Case {
    int entries;
    double bound;
  } cases[] = {{65535, 100}, {52000, 100}, {1000, 50}};
  for (const Case& c : cases) {
    std::vector<double> longest;
    for (int run = 0; run < kRuns; ++run) {
      ts::test::TempDataDir dir;
      ts::pad::PadPage page(store, dir.path());
      page.EnsureBuilt();
      page.Enter();
      ts::pad::Entries words;
      for (int i = 0; i < c.entries; ++i) words.push_back("pad phrase " + std::to_string(i));
      page.AddWords(words);
      page.resize(900, 700);
      page.show();
      Pump(300);
      WindowPing ping(page.winId());
      Pump(100);
      ping.Reset();
      double shownAt = 0;
      const auto start = Clock::now();
      const auto previous = ts::pad::SetMetaTagDialogHook([&](ts::pad::MetaTagDialog& dialog) {
        dialog.show();
        Pump(400);
        shownAt = Ms(Clock::now() - start);
        return static_cast<int>(QDialog::Accepted);
      });
      QPushButton* meta = nullptr;
      for (QPushButton* b : page.findChildren<QPushButton*>())
        if (b->text() == QString::fromLatin1(ts::pad::kMetaButton)) meta = b;
      QTimer::singleShot(0, meta, &QPushButton::click);
      ts::test::WaitUntil([&] { return shownAt > 0; }, 20000);
      longest.push_back(ping.LongestMs());
      ts::pad::SetMetaTagDialogHook(previous);
      std::printf("  Meta, %d entries, run %d: longest pause %.1f ms\n", c.entries, run,
                  longest.back());
    }
    ts::bench::ReportRow(
        "Longest pause of the window: Meta on a pad of " + Thousands(c.entries) + " entries",
        Median(longest), 0, "", "max", c.bound, "ms");
  }
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
  setenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8().constData(), 1);
  QApplication app(argc, argv);
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    std::fprintf(stderr, "bench_freeze measures a real window: run it on an X server (xcb)\n");
    return 1;
  }
  ts::core::MemoryProfileStore store;
  store.WriteProfileString("Suggest", "Market", "en-US");
  ts::core::settings::Write(store, ts::core::settings::kHistorySize, 100);
  for (const Service& s : BuiltInServices())
    store.WriteProfileInt(std::string(kServiceSectionPrefix) + s.name, "Pause", 0);

  PadMeta(store);
  ts::test::FakeWeb web;
  ts::test::ScopedProxy proxy(web);
  SuggestRows(web, store);
  ts::net::WaitForWorkers(2000);
  return 0;
}

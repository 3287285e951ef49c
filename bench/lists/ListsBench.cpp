// The commands a user runs on the biggest lists the program allows (a pad of 100,000 phrases,
// 65,535 sites), through the real pages, each timed from the click to the list showing the
// result; next to the same command on a list of 100 rows. Each must stay below 100 ms.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/Report.h"
#include "../common/Timing.h"
#include "controls/PopupMenu.h"
#include "controls/ReportList.h"
#include "core/FileIo.h"
#include "core/ProfileStore.h"
#include "pad/PadPage.h"
#include "sitepop/Constants.h"
#include "sitepop/SiteList.h"
#include "sitepop/SitePopPage.h"

namespace {

constexpr int kRuns = 7;
constexpr int kPadPhrases = 100000;
constexpr int kResultPhrases = 65535;  // the most one keyword's results hold
constexpr int kSmall = 100;
constexpr double kTargetMs = 100;

// The fastest of kRuns: each run gets a fresh page from set-up, untimed.
double FastestMs(const std::function<std::function<void()>()>& setUp) {
  double best = 1e300;
  for (int i = 0; i < kRuns; ++i) {
    const std::function<void()> command = setUp();
    best = std::min(best, ts::bench::Milliseconds([&] {
                      command();
                      QApplication::processEvents();  // the list takes in what changed
                    }));
  }
  return best;
}

// A piece of a command timed alone on the biggest list, in the same run, so that a row that
// does not hold says where its time goes.
struct Part {
  std::string what;
  std::function<std::function<void()>()> setUp;
};

void Row(const std::string& figure, const std::function<std::function<void()>(int)>& setUp,
         int rows, const std::string& what, const std::vector<Part>& parts = {}) {
  const double big = FastestMs([&] { return setUp(rows); });
  const double small = FastestMs([&] { return setUp(kSmall); });
  std::printf("%s: %.2f ms, 100 rows %.2f ms\n", figure.c_str(), big, small);
  std::string cause;
  for (const Part& part : parts) {
    char piece[160];
    std::snprintf(piece, sizeof piece, "%s %s %.1f ms", cause.empty() ? "alone in this run:" : ",",
                  part.what.c_str(), FastestMs(part.setUp));
    cause += piece;
  }
  if (!cause.empty()) cause += "; the rest is the page's own work and the list's paint";
  ts::bench::ReportRow(figure, big, small, "same command, 100 " + what, "max", kTargetMs, "ms",
                       cause);
}

// The pad's rows as the page shows them: number and phrase.
std::vector<std::vector<std::string>> PadRows(const ts::pad::Entries& entries) {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < entries.size(); ++i)
    rows.push_back({std::to_string(i + 1), entries[i]});
  return rows;
}

// Refilling a list of the page's columns with every row at once, as the page does.
Part Refill(std::vector<std::vector<std::string>> rows) {
  auto shared = std::make_shared<std::vector<std::vector<std::string>>>(std::move(rows));
  auto list = std::make_shared<ts::controls::ReportList>();
  std::vector<std::string> headings(shared->empty() ? 0 : shared->front().size(), "h");
  list->SetColumns(headings, std::vector<int>(headings.size(), 80));
  return {"refilling the list's rows", [shared, list] {
            return std::function<void()>([shared, list] { list->SetRows(*shared); });
          }};
}

const ts::controls::MenuItem* Item(const ts::controls::Menu& menu, const char* text) {
  for (const ts::controls::MenuItem& item : menu) {
    if (item.text == text) return &item;
    if (const ts::controls::MenuItem* inner = Item(item.items, text)) return inner;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString() + "/";
  ts::core::MemoryProfileStore profile;
  std::unique_ptr<ts::pad::PadPage> pad;
  std::unique_ptr<ts::sitepop::SitePopPage> sites;

  const auto openPad = [&](int phrases) {
    std::string file;
    for (int i = 0; i < phrases; ++i) file += "keyword phrase " + std::to_string(i) + "\r\n";
    ts::core::SaveWholeFile(base + "mywords.txt", file);
    pad = std::make_unique<ts::pad::PadPage>(profile, base);
    pad->EnsureBuilt();
    pad->resize(500, 400);
    pad->show();
    QApplication::processEvents();
  };
  // Everything but the first row selected: the largest selection a move can take.
  const auto selectAllButFirst = [&] {
    std::vector<int> rows;
    for (int row = 1; row < pad->List()->model()->rowCount(); ++row) rows.push_back(row);
    pad->List()->SelectRows(rows);
  };

  ts::pad::Entries padEntries;
  for (int i = 0; i < kPadPhrases; ++i) padEntries.push_back("keyword phrase " + std::to_string(i));
  ts::pad::SelectedRows allButFirst;
  for (int row = 1; row < kPadPhrases; ++row) allButFirst.push_back(row);
  ts::pad::Entries resultWords;
  for (int i = 0; i < kResultPhrases; ++i)
    resultWords.push_back(i % 3 == 0 ? "KEYWORD PHRASE " + std::to_string(i)
                                     : "new phrase " + std::to_string(i));
  // A rule of the pad alone, on a fresh copy of the biggest pad.
  const auto padRule = [&](const char* what, std::function<void(ts::pad::Entries&)> rule) {
    return Part{what, [&padEntries, rule] {
                  auto entries = std::make_shared<ts::pad::Entries>(padEntries);
                  return std::function<void()>([entries, rule] { rule(*entries); });
                }};
  };

  Row("kPad, 100,000 phrases: Copy All to kPad of 65,535 phrases",
      [&](int phrases) {
        openPad(phrases);
        // Every third phrase is on the pad already, in other letters' case.
        auto words = std::make_shared<std::vector<std::string>>();
        for (int i = 0; i < std::min(phrases, kResultPhrases); ++i)
          words->push_back(i % 3 == 0 ? "KEYWORD PHRASE " + std::to_string(i)
                                      : "new phrase " + std::to_string(i));
        return std::function<void()>([&pad, words] { pad->AddWords(*words); });
      },
      kPadPhrases, "phrases", {padRule("the rule (AddWords) on the pad", [&](ts::pad::Entries& e) {
        ts::pad::AddWords(e, resultWords);
      })});
  Row("kPad, 100,000 phrases: move 99,999 selected up",
      [&](int phrases) {
        openPad(phrases);
        selectAllButFirst();
        return std::function<void()>([&pad] { pad->UpButton()->click(); });
      },
      kPadPhrases, "phrases",
      {padRule("the rule (MoveUp) on the pad",
               [&](ts::pad::Entries& e) { ts::pad::MoveUp(e, allButFirst); }),
       Refill(PadRows(padEntries))});
  Row("kPad, 100,000 phrases: move 99,999 selected down",
      [&](int phrases) {
        openPad(phrases);
        selectAllButFirst();
        return std::function<void()>([&pad] { pad->DownButton()->click(); });
      },
      kPadPhrases, "phrases",
      {padRule("the rule (MoveDown) on the pad",
               [&](ts::pad::Entries& e) { ts::pad::MoveDown(e, allButFirst); }),
       Refill(PadRows(padEntries))});
  Row("kPad, 100,000 phrases: delete 99,999 selected",
      [&](int phrases) {
        openPad(phrases);
        selectAllButFirst();
        return std::function<void()>([&pad] { pad->DeleteButton()->click(); });
      },
      kPadPhrases, "phrases",
      {padRule("the rule (RemoveLastEqualEach) on the pad",
               [&](ts::pad::Entries& e) { ts::pad::RemoveLastEqualEach(e, allButFirst); })});

  const auto siteRows = [](int count) {
    ts::sitepop::SiteRows rows;
    for (int i = 0; i < count; ++i)
      rows.push_back({"www.site" + std::to_string((i * 7919) % count) + ".example",
                      std::to_string(static_cast<long long>(i) * 104729 % 100000),
                      std::to_string((i * 31) % 5000)});
    return rows;
  };
  const ts::sitepop::SiteRows biggestSiteList = siteRows(ts::sitepop::kMaxSiteRows);
  std::vector<std::vector<std::string>> siteTexts;
  for (std::size_t i = 0; i < biggestSiteList.size(); ++i) {
    const ts::sitepop::SiteRow& row = biggestSiteList[i];
    siteTexts.push_back({std::to_string(i + 1), row.rank, row.site, row.links});
  }
  const Part saveSites{"writing the site file", [&] {
                         return std::function<void()>([&] {
                           ts::sitepop::SaveSiteList(base + "alone.psy", biggestSiteList);
                         });
                       }};
  const auto sortSites = [&](int key) {
    return Part{"the sort (SortSites) on the rows", [&biggestSiteList, key] {
                  auto rows = std::make_shared<ts::sitepop::SiteRows>(biggestSiteList);
                  return std::function<void()>([rows, key] { ts::sitepop::SortSites(*rows, key); });
                }};
  };

  const auto openSites = [&](int count) {
    ts::sitepop::SaveSiteList(base + "zedovozu.psy", siteRows(count));
    sites = std::make_unique<ts::sitepop::SitePopPage>(profile, base);
    sites->EnsureBuilt();
    sites->resize(500, 400);
    sites->show();
    QApplication::processEvents();
  };
  const std::vector<std::pair<const char*, int>> commands = {
      {"&Rank Wise", ts::sitepop::kSortByRank},
      {"&Site wise", ts::sitepop::kSortBySite},
      {"&Visit Wise", ts::sitepop::kSortByLinks},
      {"&Delete", -1}};
  for (const auto& [command, key] : commands) {
    std::vector<Part> parts;
    if (key >= 0) parts.push_back(sortSites(key));
    parts.push_back(Refill(siteTexts));
    parts.push_back(saveSites);
    Row(
        std::string("Site Pop, 65,535 sites: ") + (command[1] == 'D' ? "delete a row" : "sort ") +
            (command[1] == 'D' ? "" : command + 1),
        [&, command = command](int count) {
          openSites(count);
          sites->List()->AddToSelection(count / 2);
          const ts::controls::Menu menu = sites->SiteMenu();
          const auto handler = Item(menu, command)->handler;
          return std::function<void()>([handler] { handler(); });
        },
        ts::sitepop::kMaxSiteRows, "sites", parts);
  }
  pad.reset();
  sites.reset();
  return 0;
}

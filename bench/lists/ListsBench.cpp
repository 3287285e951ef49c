// The commands a user runs on the biggest lists the program allows (a pad of 100,000 phrases,
// 65,535 sites), through the real pages, each timed from the click to the list showing the
// result; next to the same command on a list of 100 rows. Each must stay below 100 ms.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../common/Report.h"
#include "controls/PopupMenu.h"
#include "controls/ReportList.h"
#include "core/FileIo.h"
#include "core/ProfileStore.h"
#include "pad/PadPage.h"
#include "sitepop/Constants.h"
#include "sitepop/SiteList.h"
#include "sitepop/SitePopPage.h"

namespace {

using Clock = std::chrono::steady_clock;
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
    const auto begin = Clock::now();
    command();
    QApplication::processEvents();  // the list takes in what changed
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
  }
  return best;
}

void Row(const std::string& figure, const std::function<std::function<void()>(int)>& setUp,
         int rows, const std::string& what) {
  const double big = FastestMs([&] { return setUp(rows); });
  const double small = FastestMs([&] { return setUp(kSmall); });
  std::printf("%s: %.2f ms, 100 rows %.2f ms\n", figure.c_str(), big, small);
  ts::bench::ReportRow(figure, big, small, "same command, 100 " + what, "max", kTargetMs, "ms");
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
    for (int row = 1; row < pad->List()->GetItemCount(); ++row) rows.push_back(row);
    pad->List()->SelectRows(rows);
  };

  Row(
      "kPad, 100,000 phrases: Copy All to kPad of 65,535 phrases",
      [&](int phrases) {
        openPad(phrases);
        // Every third phrase is on the pad already, in other letters' case.
        auto words = std::make_shared<std::vector<std::string>>();
        for (int i = 0; i < std::min(phrases, kResultPhrases); ++i)
          words->push_back(i % 3 == 0 ? "KEYWORD PHRASE " + std::to_string(i)
                                      : "new phrase " + std::to_string(i));
        return std::function<void()>([&pad, words] { pad->AddWords(*words); });
      },
      kPadPhrases, "phrases");
  Row(
      "kPad, 100,000 phrases: move 99,999 selected up",
      [&](int phrases) {
        openPad(phrases);
        selectAllButFirst();
        return std::function<void()>([&pad] { pad->UpButton()->click(); });
      },
      kPadPhrases, "phrases");
  Row(
      "kPad, 100,000 phrases: move 99,999 selected down",
      [&](int phrases) {
        openPad(phrases);
        selectAllButFirst();
        return std::function<void()>([&pad] { pad->DownButton()->click(); });
      },
      kPadPhrases, "phrases");
  Row(
      "kPad, 100,000 phrases: delete 99,999 selected",
      [&](int phrases) {
        openPad(phrases);
        selectAllButFirst();
        return std::function<void()>([&pad] { pad->DeleteButton()->click(); });
      },
      kPadPhrases, "phrases");

  const auto openSites = [&](int count) {
    ts::sitepop::SiteRows rows;
    for (int i = 0; i < count; ++i)
      rows.push_back({"www.site" + std::to_string((i * 7919) % count) + ".example",
                      std::to_string((i * 104729) % 100000), std::to_string((i * 31) % 5000)});
    ts::sitepop::SaveSiteList(base + "zedovozu.psy", rows);
    sites = std::make_unique<ts::sitepop::SitePopPage>(profile, base);
    sites->EnsureBuilt();
    sites->resize(500, 400);
    sites->show();
    QApplication::processEvents();
  };
  for (const char* command : {"&Rank Wise", "&Site wise", "&Visit Wise", "&Delete"}) {
    Row(
        std::string("Site Pop, 65,535 sites: ") + (command[1] == 'D' ? "delete a row" : "sort ") +
            (command[1] == 'D' ? "" : command + 1),
        [&, command](int count) {
          openSites(count);
          sites->List()->SelectItem(count / 2);
          sites->List()->SetCurrentRow(count / 2);
          const ts::controls::Menu menu = sites->SiteMenu();
          const auto handler = Item(menu, command)->handler;
          return std::function<void()>([handler] { handler(); });
        },
        ts::sitepop::kMaxSiteRows, "sites");
  }
  pad.reset();
  sites.reset();
  return 0;
}

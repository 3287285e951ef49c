/*
 * Sends a LinkCounts progress, count, failure and abort reports and checks the state, text and bar
 * of its rows, with no widget or download involved. The steps share one object, so the later
 * checks rest on the earlier reports.
 */
#include "linkpop/LinkCounts.h"

#include <gtest/gtest.h>

namespace ts::linkpop {
namespace {

TEST(LinkCounts, EachReportChangesItsOwnRow) {
  LinkCounts counts;
  counts.ShowProgress(1, "Connecting...");
  // Engine -1 stands for no row: its text becomes Status() and the four rows stay as they are.
  counts.ShowProgress(-1, "Resolving");
  counts.ShowCount(2, "4,331,234", 1000);
  counts.ShowCount(3, "250", 1000);
  counts.ShowFailure(0, "No answer");
  EXPECT_EQ(counts.Status(), "Resolving");
  const std::vector<std::pair<CountState, std::string>> expected{
      {CountState::Failed, "No answer"},
      {CountState::Progress, "Connecting..."},
      {CountState::Count, "4331234"},
      {CountState::Count, "250"}};
  for (int i = 0; i < kEngineCount; ++i) {
    EXPECT_EQ(counts.Engine(i).state, expected[static_cast<std::size_t>(i)].first) << i;
    EXPECT_EQ(counts.Engine(i).text, expected[static_cast<std::size_t>(i)].second) << i;
  }
  EXPECT_EQ(counts.Engine(2).bar, 1000);  // above the range: a full bar
  EXPECT_EQ(counts.Engine(3).bar, 250);
  EXPECT_EQ(counts.Texts(),
            (std::vector<std::string>{"No answer", "Connecting...", "4331234", "250"}));

  // A new search empties the bars and keeps the texts; an abort empties its bar too.
  counts.EmptyBars();
  EXPECT_EQ(counts.Engine(3).bar, 0);
  EXPECT_EQ(counts.Engine(3).text, "250");
  // Fills the bar to 250 again, since after EmptyBars() a bar of 0 would prove nothing about the
  // abort.
  counts.ShowCount(3, "250", 1000);
  counts.ShowAborted(3);
  EXPECT_EQ(counts.Engine(3).state, CountState::Aborted);
  EXPECT_EQ(counts.Engine(3).text, "Aborted!");
  EXPECT_EQ(counts.Engine(3).bar, 0);
}

}  // namespace
}  // namespace ts::linkpop

#pragma once
// What the Link Pop page shows for its four engines: per engine the text of its row, what that
// text is (a count, a fetch's progress, the reason a fetch failed, an abort) and its bar's
// position; beside them the status text and the site the counts are for. The page's widgets
// show this state; nothing is read back from them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "linkpop/Constants.h"

namespace ts::linkpop {

enum class CountState { Empty, Progress, Count, Aborted, Failed };

struct EngineCount {
  CountState state = CountState::Empty;
  std::string text;  // what the engine's row shows
  int bar = 0;       // the bar's position
};

class LinkCounts {
 public:
  const EngineCount& Engine(int engine) const {
    return m_engines.at(static_cast<std::size_t>(engine));
  }
  const std::string& Status() const { return m_status; }
  const std::string& ShownSite() const { return m_shownSite; }

  void SetStatus(std::string text) { m_status = std::move(text); }
  void SetShownSite(std::string site) { m_shownSite = std::move(site); }
  // A fetch's phase or progress text: on the engine's row, or (engine -1) the status.
  void ShowProgress(int engine, std::string text);
  // A count, without its thousands commas; the bar on 0..range.
  void ShowCount(int engine, std::string_view count, int range);
  void ShowAborted(int engine);
  void ShowFailure(int engine, std::string reason);
  // Every bar empty; the rows keep their texts.
  void EmptyBars();

  // The four rows' texts in engine order, as the cache keeps them for the site.
  std::vector<std::string> Texts() const;

 private:
  EngineCount& At(int engine) { return m_engines.at(static_cast<std::size_t>(engine)); }

  std::array<EngineCount, kEngineCount> m_engines;
  std::string m_status;
  std::string m_shownSite;
};

}  // namespace ts::linkpop

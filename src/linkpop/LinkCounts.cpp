#include "linkpop/LinkCounts.h"

#include "core/Text.h"
#include "linkpop/LinkPopRules.h"

namespace ts::linkpop {

void LinkCounts::ShowProgress(int engine, std::string text) {
  if (engine < 0) {
    m_status = std::move(text);
    return;
  }
  EngineCount& row = At(engine);
  row.state = CountState::Progress;
  row.text = std::move(text);
}

void LinkCounts::ShowCount(int engine, std::string_view count, int range) {
  EngineCount& row = At(engine);
  row.state = CountState::Count;
  row.text = core::RemoveChars(count, ",");
  row.bar = BarPosition(CountValue(count), range);
}

void LinkCounts::ShowAborted(int engine) {
  EngineCount& row = At(engine);
  row.state = CountState::Aborted;
  row.text = kAbortedCount;
  row.bar = 0;
}

void LinkCounts::ShowFailure(int engine, std::string reason) {
  EngineCount& row = At(engine);
  row.state = CountState::Failed;
  row.text = std::move(reason);
  row.bar = 0;
}

void LinkCounts::EmptyBars() {
  for (EngineCount& row : m_engines) row.bar = 0;
}

std::vector<std::string> LinkCounts::Texts() const {
  std::vector<std::string> texts;
  for (const EngineCount& row : m_engines) texts.push_back(row.text);
  return texts;
}

}  // namespace ts::linkpop

#include "suggest/Failures.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "net/NetTexts.h"

namespace ts::suggest {

namespace {

struct Reason {
  std::string what;  // without the hint
  std::string hint;  // "check the proxy settings", or empty
};

// A network failure's sentence is "<what>: <hint>."; other sentences stay whole.
Reason ReasonOf(std::string_view sentence) {
  for (std::string_view hint : net::kFailureHints) {
    const std::string ending = ": " + std::string(hint) + ".";
    if (sentence.size() > ending.size() &&
        sentence.substr(sentence.size() - ending.size()) == ending)
      return {std::string(sentence.substr(0, sentence.size() - ending.size())), std::string(hint)};
  }
  return {std::string(sentence), {}};
}

std::string LowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

std::string UpperFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

std::string FailureLines(const std::vector<ServiceFailure>& failures, bool allFailed) {
  std::vector<std::string> lines;
  std::vector<std::string> hints;
  std::vector<std::string> reasons;  // after "Service: ", for the one line of a total failure
  for (const ServiceFailure& failure : failures) {
    const std::string prefix = failure.service + ": ";
    if (failure.sentence.rfind(prefix, 0) != 0) {
      lines.push_back(failure.sentence);
      reasons.push_back(failure.sentence);  // names its service: never the same as another's
      continue;
    }
    const std::string rest = failure.sentence.substr(prefix.size());
    reasons.push_back(rest);
    Reason reason = ReasonOf(rest);
    if (reason.hint.empty()) {
      lines.push_back(failure.sentence);
      continue;
    }
    lines.push_back(prefix + LowerFirst(reason.what) + ".");
    if (std::find(hints.begin(), hints.end(), reason.hint) == hints.end())
      hints.push_back(reason.hint);
  }
  if (lines.empty()) return {};
  if (allFailed && std::all_of(reasons.begin(), reasons.end(),
                               [&](const std::string& r) { return r == reasons.front(); }))
    return "No service answered: " + LowerFirst(reasons.front());
  if (allFailed) lines.insert(lines.begin(), "No service answered.");
  for (const std::string& hint : hints) lines.push_back(UpperFirst(hint) + ".");
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace ts::suggest

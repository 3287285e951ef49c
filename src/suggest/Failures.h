#pragma once
// What the Suggest tab's status line says of the services that failed in a search: a line per
// service, a hint that several lines share said once at the end, and a single line when every
// service failed for the same reason.
#include <string>
#include <vector>

namespace ts::suggest {

struct ServiceFailure {
  std::string service;
  std::string sentence;  // as the search reported it: "Bing: Could not connect to ...", or
                         // a sentence of its own that names the service
};

// allFailed: no request of the search was answered and every service failed. The lines are
// joined by "\n"; empty when nothing failed.
std::string FailureLines(const std::vector<ServiceFailure>& failures, bool allFailed);

}  // namespace ts::suggest

#pragma once
// Asks every service of the table once for a fixed phrase and says, per service, whether it
// answered with suggestions. Runs without a window: `termscout --check-services` prints its
// lines, so a user whose tab stays empty, or a maintainer checking a release, sees which
// service fails and why.
//
//   core::IniProfileStore store(...);
//   const int failed = RunServiceCheck(store, std::cout);
#include <ostream>
#include <string>
#include <vector>

#include "core/ProfileStore.h"
#include "suggest/Services.h"

namespace ts::suggest {

inline constexpr const char* kCheckPhrase = "coffee";

struct ServiceCheckResult {
  std::string service;
  bool ok = false;
  int suggestions = 0;
  long long elapsedMs = 0;
  std::string reason;  // why it failed, a sentence
};

// Each service asked in turn on the calling thread, with the program's request headers.
std::vector<ServiceCheckResult> CheckServices(const std::vector<Service>& services,
                                              const Market& market, const std::string& phrase);
// "Google: OK, 10 suggestions in 120 ms" or "Amazon: FAILED: Amazon refused the request ...".
std::string CheckLine(const ServiceCheckResult& result);
// Checks the settings file's table in the Suggest tab's market, writing one line per service
// (and one per row of the table that was left out); returns the number of failures.
int RunServiceCheck(core::ProfileStore& store, std::ostream& out);

}  // namespace ts::suggest

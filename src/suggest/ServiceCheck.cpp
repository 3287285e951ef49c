/*
 * Sends one request per service, each after the one before has been answered, and turns every
 * reply into a result that prints as one line. RunServiceCheck takes the table and the market from
 * the store, writes the rows that could not be used, then asks the remaining services and counts
 * both kinds of failure. The service lines appear together at the end, because CheckServices
 * returns only when the last service is done.
 */
#include "suggest/ServiceCheck.h"

#include <QElapsedTimer>

#include "core/AppInfo.h"
#include "net/Fetch.h"
#include "suggest/SuggestSearch.h"

namespace ts::suggest {

std::vector<ServiceCheckResult> CheckServices(const std::vector<Service>& services,
                                              const Market& market, const std::string& phrase) {
  std::vector<ServiceCheckResult> results;
  for (const Service& service : services) {
    QElapsedTimer clock;
    clock.start();
    Reply reply = ReplyOf(
        net::Fetch({.url = ServiceAddress(service, phrase, market),
                    .headers = core::ProgramRequestHeaders(market.language, market.region)}));
    ServiceCheckResult result;
    result.service = service.name;
    // Read before ProblemOf runs, so the time covers the request and not the reading of its
    // answer.
    result.elapsedMs = clock.elapsed();
    std::vector<std::string> suggestions;
    // An empty reason is the only mark of success, and ok is derived from it so that the two
    // cannot disagree.
    result.reason = ProblemOf(service, reply, suggestions);
    result.ok = result.reason.empty();
    result.suggestions = static_cast<int>(suggestions.size());
    results.push_back(std::move(result));
  }
  return results;
}

std::string CheckLine(const ServiceCheckResult& result) {
  if (!result.ok) return result.service + ": FAILED: " + result.reason;
  return result.service + ": OK, " + std::to_string(result.suggestions) +
         (result.suggestions == 1 ? " suggestion" : " suggestions") + " in " +
         std::to_string(result.elapsedMs) + " ms";
}

int RunServiceCheck(core::ProfileStore& store, std::ostream& out) {
  const ServiceTable table = LoadServices(store);
  for (const std::string& problem : table.problems) out << problem << '\n';
  const Market market = StoredMarket(store);
  // Flushed by endl, so the heading shows before the requests begin to block.
  out << "Asking " << table.services.size() << " services for \"" << kCheckPhrase << "\" ("
      << market.Code() << ")" << std::endl;
  // A row of the settings file that cannot be used is a failure too: its service is not asked.
  int failed = static_cast<int>(table.problems.size());
  for (const ServiceCheckResult& result : CheckServices(table.services, market, kCheckPhrase)) {
    out << CheckLine(result) << std::endl;
    if (!result.ok) ++failed;
  }
  return failed;
}

}  // namespace ts::suggest

#pragma once
// The fetch of one engine's link count.
#include <string>
#include <vector>

#include "linkpop/LinkParsers.h"
#include "net/FetchJob.h"

namespace ts::linkpop {

class LinkCountJob : public net::FetchJob {
  Q_OBJECT

 public:
  LinkCountJob(net::FetchRequest request, std::string site)
      : FetchJob(std::move(request)), m_site(std::move(site)) {}

  const std::string& Site() const { return m_site; }

 signals:
  // The counts found on the engine's page (none when no answer came); failureReason: why the
  // page did not come, empty when it did; answered: false when no answer came at all (the
  // network, the proxy, a host no server answers).
  void finished(std::vector<ts::linkpop::FoundCount> counts, std::string failureReason,
                bool answered);

 private:
  void Finish(net::FetchResult result) override;

  const std::string m_site;
};

}  // namespace ts::linkpop

#pragma once
// The fetch of a site's details page for the "Site Pop" page.
#include <string>

#include "net/FetchJob.h"
#include "sitepop/TrafficStats.h"

namespace ts::sitepop {

class SiteStatsJob : public net::FetchJob {
  Q_OBJECT

 public:
  // The site travels on its own, so a site holding "!" keeps its name.
  SiteStatsJob(net::FetchRequest request, std::string site)
      : FetchJob(std::move(request)), m_site(std::move(site)) {}

 signals:
  // result: what the page says; failureReason: why the page did not come (then result is
  // empty), empty when it did.
  void finished(const std::string& site, const ts::sitepop::SiteResult& result,
                const std::string& failureReason);

 private:
  void Finish(net::FetchResult result) override;

  const std::string m_site;
};

}  // namespace ts::sitepop

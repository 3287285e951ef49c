#pragma once
// The network failures a page must report, each set up through the fake web or the proxy
// variables, with the sentence Fetch gives for it.
//
//   for (const test::NetFault& fault : test::NetFaults()) {
//     test::FaultyNet net(fault, web);  // from here on every Fetch fails that way
//     ... run the page, then expect fault.reason on it ...
//   }
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "net/Fetch.h"
#include "net/NetTexts.h"
#include "support/FakeWeb.h"

namespace ts::test {

struct NetFault {
  enum class Kind { Refused, Unresolved, ErrorStatus, Silent };
  const char* name;
  Kind kind;
  std::string reason;
};

inline std::vector<NetFault> NetFaults() {
  using net::Failure;
  using net::FailureText;
  return {
      {"Refused", NetFault::Kind::Refused, std::string(FailureText(Failure::Connect))},
      {"Unresolved", NetFault::Kind::Unresolved, std::string(FailureText(Failure::ResolveProxy))},
      {"ErrorStatus", NetFault::Kind::ErrorStatus,
       "The server answered with an error (HTTP status 503)."},
      {"Silent", NetFault::Kind::Silent, std::string(FailureText(Failure::Timeout))},
  };
}

// Makes every fetch fail as the fault says, for its lifetime.
class FaultyNet {
 public:
  FaultyNet(const NetFault& fault, FakeWeb& web) {
    switch (fault.kind) {
      case NetFault::Kind::Refused:
        m_proxy.emplace("http://127.0.0.1:" + std::to_string(FakeWeb::UnusedPort()));
        break;
      case NetFault::Kind::Unresolved: m_proxy.emplace("http://proxy.invalid:3128"); break;
      case NetFault::Kind::ErrorStatus:
        web.Serve("http://", {503, "<html>Service Unavailable</html>"});
        m_proxy.emplace(web.ProxyUrl());
        break;
      case NetFault::Kind::Silent: {
        FakeWeb::Page silent;
        silent.silent = true;
        web.Serve("http://", silent);
        net::SetFetchTimeoutsForTesting(5000, 1);
        m_proxy.emplace(web.ProxyUrl());
        break;
      }
    }
  }
  ~FaultyNet() { net::ResetFetchTimeouts(); }
  FaultyNet(const FaultyNet&) = delete;
  FaultyNet& operator=(const FaultyNet&) = delete;

 private:
  std::optional<ScopedProxy> m_proxy;
};

inline void PrintTo(const NetFault& fault, std::ostream* os) { *os << fault.name; }

}  // namespace ts::test

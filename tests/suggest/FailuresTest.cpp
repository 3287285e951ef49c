#include "suggest/Failures.h"

#include <gtest/gtest.h>

#include "net/NetTexts.h"

namespace ts::suggest {
namespace {

std::string Said(const std::string& service, net::Failure failure) {
  return service + ": " + std::string(net::FailureText(failure));
}

TEST(FailureLines, ALinePerServiceAdviceOnceAndOneLineWhenAllFailedAlike) {
  using net::Failure;
  const std::string bing = "Bing answered with something that is not a suggestion list.";
  const struct {
    const char* what;
    std::vector<ServiceFailure> failures;
    bool allFailed;
    std::string lines;
  } cases[] = {
      {"none", {}, false, ""},
      {"two alike, others answered",
       {{"DuckDuckGo", Said("DuckDuckGo", Failure::Resolve)},
        {"Amazon", Said("Amazon", Failure::Resolve)}},
       false,
       "DuckDuckGo: could not resolve the server's name.\nAmazon: could not resolve the "
       "server's name.\nCheck the network or the proxy settings."},
      {"each its own",
       {{"Google", Said("Google", Failure::Timeout)},
        {"Bing", bing},
        {"Wikipedia", "Wikipedia: The server answered with an error (HTTP status 500)."}},
       false,
       "Google: the server did not answer in time.\n" + bing +
           "\nWikipedia: The server answered with an error (HTTP status 500).\nTry again "
           "later."},
      {"all alike",
       {{"Google", Said("Google", Failure::Connect)}, {"Bing", Said("Bing", Failure::Connect)}},
       true,
       "No service answered: could not connect to the server: check the network or the proxy "
       "settings."},
      {"all, each its own",
       {{"Google", Said("Google", Failure::Connect)}, {"Bing", bing}},
       true,
       "No service answered.\nGoogle: could not connect to the server.\n" + bing +
           "\nCheck the network or the proxy settings."},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureLines(c.failures, c.allFailed), c.lines) << c.what;
}

}  // namespace
}  // namespace ts::suggest

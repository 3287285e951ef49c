#pragma once
// The suggestion services the Suggest tab asks, as data: one row each. A user can change a
// row or add one in the settings file:
//
//   [Suggest Services]            names of added services, as a drop-down history is kept
//   Count=1
//   1=Ecosia
//   [Suggest Service Ecosia]      one section per service, built-in or added
//   Address=https://ac.ecosia.org/autocomplete?q={q}&type=list
//   Per Host=2                    requests in flight at once to its host (1 to 8)
//   Pause=200                     milliseconds between the starts of requests to its host
//   Search=https://www.ecosia.org/search?q={q}   where "Open in" shows a phrase (may be empty)
//   Form=opensearch               how its answer is read: opensearch or suggestions-value
//
// An address holds {q} (the phrase, encoded as a query value) and may hold {lang} ("en"),
// {region} ("US"), {region_lc} ("us"), and the market's Amazon store: {amazon_domain}
// ("co.uk") and {amazon_mid} (its marketplace id). Addresses are https:// only.
#include <string>
#include <string_view>
#include <vector>

#include "core/ProfileStore.h"

namespace ts::suggest {

// How a service's answer is read.
enum class AnswerForm {
  OpenSearch,        // ["phrase", ["suggestion", ...], ...]
  SuggestionsValue,  // {"suggestions": [{"value": "suggestion"}, ...], ...}
};
inline constexpr const char* kOpenSearchForm = "opensearch";
inline constexpr const char* kSuggestionsValueForm = "suggestions-value";

struct Service {
  std::string name;
  std::string addressTemplate;
  int perHost = 2;
  int pauseMs = 150;
  std::string searchTemplate;  // the service's web search; {q} as in the address
  AnswerForm form = AnswerForm::OpenSearch;
};

// Language and region of the searches, "en-US".
struct Market {
  std::string language;
  std::string region;
  std::string Code() const { return language + "-" + region; }
};

const std::vector<Service>& BuiltInServices();

inline constexpr const char* kAddedServicesSection = "Suggest Services";
inline constexpr const char* kServiceSectionPrefix = "Suggest Service ";
inline constexpr int kMaxPerHost = 8;
inline constexpr int kMaxPauseMs = 10000;
// More would make a search of thousands of requests and a row of boxes no window holds.
inline constexpr int kMaxServices = 32;

struct ServiceTable {
  std::vector<Service> services;
  // One sentence per row of the settings file that was left out, saying why.
  std::vector<std::string> problems;
};

// The built-in rows with the settings file's changes, then the added rows, at most
// kMaxServices (a problem names those left out beyond).
ServiceTable LoadServices(core::ProfileStore& store);

// Why an address template cannot be used, or empty when it can.
std::string AddressProblem(std::string_view addressTemplate);

// The address that asks the service about phrase.
std::string ServiceAddress(const Service& service, std::string_view phrase, const Market& market);
// The address of the service's web search for phrase; empty when it has none.
std::string SearchAddress(const Service& service, std::string_view phrase, const Market& market);
// The host part of an address, lower case; empty when it has none.
std::string HostOf(std::string_view address);

// The Suggest tab's own section and its key of the chosen market.
inline constexpr const char* kTabSection = "Suggest";
inline constexpr const char* kMarketKey = "Market";
// The market the Suggest tab has chosen, or the system's.
Market StoredMarket(core::ProfileStore& store);

// "en-US" from the system locale; "en-US" when it names no language or no region.
Market SystemMarket();
// Reads "de-DE" (or "de_DE"); false when it is not a language and a region.
bool ParseMarket(std::string_view code, Market& market);
// The Amazon store of a market: its domain ("co.uk") and marketplace id. A region with no
// store of its own gets the one that serves it, or the US store.
struct AmazonStore {
  const char* domain;
  const char* marketplaceId;
};
AmazonStore AmazonStoreFor(const Market& market);

// The choices offered besides the system's own.
const std::vector<std::string>& CommonMarkets();

// The phrase alone, or with Expand also the phrase, a blank and each of a-z and 0-9: the
// queries of PlanQueries without their groups.
std::vector<std::string> QueriesFor(std::string_view phrase, bool expand);
inline constexpr int kExpandedQueries = 37;

}  // namespace ts::suggest

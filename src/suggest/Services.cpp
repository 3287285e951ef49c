#include "suggest/Services.h"

#include <QLocale>
#include <QUrl>
#include <algorithm>

#include "core/Settings.h"
#include "core/Text.h"
#include "suggest/Modifiers.h"

namespace ts::suggest {

const std::vector<Service>& BuiltInServices() {
  static const std::vector<Service> services{
      // Without ie and oe Google answers a program in Latin-1, every other character a "?".
      {"Google",
       "https://suggestqueries.google.com/complete/"
       "search?client=firefox&ie=utf-8&oe=utf-8&hl={lang}&q={q}",
       2, 150, "https://www.google.com/search?q={q}&hl={lang}"},
      {"YouTube",
       "https://suggestqueries.google.com/complete/"
       "search?client=firefox&ie=utf-8&oe=utf-8&hl={lang}&q={q}&ds=yt",
       2, 150, "https://www.youtube.com/results?search_query={q}"},
      {"Bing", "https://api.bing.com/osjson.aspx?query={q}&mkt={lang}-{region}", 2, 150,
       "https://www.bing.com/search?q={q}&mkt={lang}-{region}"},
      // Its region codes are lower case: "us-en".
      {"DuckDuckGo", "https://duckduckgo.com/ac/?q={q}&type=list&kl={region_lc}-{lang}", 2, 200,
       "https://duckduckgo.com/?q={q}&kl={region_lc}-{lang}"},
      {"Wikipedia",
       "https://{lang}.wikipedia.org/w/api.php?action=opensearch&format=json&limit=10&search={q}",
       2, 100, "https://{lang}.wikipedia.org/w/index.php?search={q}"},
      {"Amazon",
       "https://completion.amazon.{amazon_domain}/api/2017/"
       "suggestions?mid={amazon_mid}&alias=aps&prefix={q}",
       2, 150, "https://www.amazon.{amazon_domain}/s?k={q}", AnswerForm::SuggestionsValue},
  };
  return services;
}

namespace {

std::string Fill(const std::string& addressTemplate, std::string_view phrase,
                 const Market& market) {
  const AmazonStore store = AmazonStoreFor(market);
  std::string address = core::ReplaceAll(addressTemplate, "{q}", core::EncodeQueryValue(phrase));
  address = core::ReplaceAll(address, "{lang}", core::EncodeQueryValue(market.language));
  address = core::ReplaceAll(address, "{region_lc}",
                             core::EncodeQueryValue(core::ToLower(market.region)));
  address = core::ReplaceAll(address, "{amazon_domain}", store.domain);
  address = core::ReplaceAll(address, "{amazon_mid}", store.marketplaceId);
  return core::ReplaceAll(address, "{region}", core::EncodeQueryValue(market.region));
}

}  // namespace

std::string AddressProblem(std::string_view addressTemplate) {
  // Every service is asked over TLS: a phrase is nobody else's business.
  if (!core::EqualsNoCase(addressTemplate.substr(0, 8), "https://"))
    return "its address does not start with https://";
  if (!core::Contains(addressTemplate, "{q}")) return "its address has no {q} for the phrase";
  if (HostOf(Fill(std::string(addressTemplate), "x", Market{"en", "US"})).empty())
    return "its address names no host";
  return {};
}

namespace {

bool ValidName(const std::string& name) {
  return !name.empty() && core::Trim(name) == name &&
         std::none_of(name.begin(), name.end(), [](char c) {
           return static_cast<unsigned char>(c) < 0x20 || c == ',' || c == '/' || c == '\\';
         });
}

// Applies the section of the service, if the settings file has one; false when it makes the
// row unusable (problem says why).
bool ApplySettings(core::ProfileStore& store, Service& service, std::string& problem) {
  const std::string section = kServiceSectionPrefix + service.name;
  service.addressTemplate =
      core::Trim(store.GetProfileString(section, "Address", service.addressTemplate));
  service.perHost = store.GetProfileInt(section, "Per Host", service.perHost);
  service.pauseMs = store.GetProfileInt(section, "Pause", service.pauseMs);
  service.searchTemplate =
      core::Trim(store.GetProfileString(section, "Search", service.searchTemplate));
  if (std::string why = AddressProblem(service.addressTemplate); !why.empty()) {
    problem = why;
    return false;
  }
  if (std::string why = AddressProblem(service.searchTemplate);
      !service.searchTemplate.empty() && !why.empty()) {
    problem = "its \"Search\" cannot be used: " + why;
    return false;
  }
  const std::string form = core::Trim(store.GetProfileString(
      section, "Form",
      service.form == AnswerForm::OpenSearch ? kOpenSearchForm : kSuggestionsValueForm));
  if (core::EqualsNoCase(form, kOpenSearchForm)) {
    service.form = AnswerForm::OpenSearch;
  } else if (core::EqualsNoCase(form, kSuggestionsValueForm)) {
    service.form = AnswerForm::SuggestionsValue;
  } else {
    problem =
        "its \"Form\" is neither " + std::string(kOpenSearchForm) + " nor " + kSuggestionsValueForm;
    return false;
  }
  if (service.perHost < 1 || service.perHost > kMaxPerHost) {
    problem = "its \"Per Host\" is not between 1 and " + std::to_string(kMaxPerHost);
    return false;
  }
  if (service.pauseMs < 0 || service.pauseMs > kMaxPauseMs) {
    problem = "its \"Pause\" is not between 0 and " + std::to_string(kMaxPauseMs);
    return false;
  }
  return true;
}

}  // namespace

ServiceTable LoadServices(core::ProfileStore& store) {
  ServiceTable table;
  auto take = [&](Service service) {
    std::string problem;
    if (ApplySettings(store, service, problem))
      table.services.push_back(std::move(service));
    else
      table.problems.push_back("The service " + service.name + " is left out: " + problem + ".");
  };
  for (const Service& builtIn : BuiltInServices()) take(builtIn);
  for (const std::string& name : core::settings::LoadHistoryList(store, kAddedServicesSection)) {
    const bool known =
        std::any_of(table.services.begin(), table.services.end(),
                    [&](const Service& s) { return core::EqualsNoCase(s.name, name); });
    if (known) continue;  // a built-in row is changed in its own section
    if (!ValidName(name)) {
      table.problems.push_back("The added service \"" + name +
                               "\" is left out: its name cannot be used.");
      continue;
    }
    take(Service{name, std::string(), 2, 150, std::string()});
  }
  if (table.services.size() > static_cast<std::size_t>(kMaxServices)) {
    std::string names;
    for (std::size_t i = kMaxServices; i < table.services.size(); ++i)
      names += (names.empty() ? "" : ", ") + table.services[i].name;
    table.services.resize(kMaxServices);
    table.problems.push_back("At most " + std::to_string(kMaxServices) +
                             " services are asked; left out: " + names + ".");
  }
  return table;
}

std::string ServiceAddress(const Service& service, std::string_view phrase, const Market& market) {
  return Fill(service.addressTemplate, phrase, market);
}

std::string SearchAddress(const Service& service, std::string_view phrase, const Market& market) {
  return service.searchTemplate.empty() ? std::string()
                                        : Fill(service.searchTemplate, phrase, market);
}

std::string HostOf(std::string_view address) {
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
  return url.host().toLower().toStdString();
}

bool ParseMarket(std::string_view code, Market& market) {
  const std::size_t dash = code.find_first_of("-_");
  if (dash == std::string_view::npos) return false;
  const std::string language = core::ToLower(code.substr(0, dash));
  std::string region(code.substr(dash + 1));
  auto letters = [](const std::string& s) {
    return s.size() >= 2 && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) {
             return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
  };
  if (!letters(language) || !letters(region)) return false;
  std::transform(region.begin(), region.end(), region.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  market = Market{language, region};
  return true;
}

Market SystemMarket() {
  Market market{"en", "US"};
  ParseMarket(QLocale::system().name().toStdString(), market);
  return market;
}

Market StoredMarket(core::ProfileStore& store) {
  Market market = SystemMarket();
  ParseMarket(store.GetProfileString(kTabSection, kMarketKey, ""), market);
  return market;
}

AmazonStore AmazonStoreFor(const Market& market) {
  struct Row {
    const char* region;
    AmazonStore store;
  };
  // Regions without a store of their own are served by a neighbour's (Austria and
  // Switzerland by Germany's, Portugal by Spain's).
  static constexpr Row kStores[] = {
      {"US", {"com", "ATVPDKIKX0DER"}},     {"GB", {"co.uk", "A1F83G8C2ARO7P"}},
      {"CA", {"ca", "A2EUQ1WTGCTBG2"}},     {"AU", {"com.au", "A39IBJ37TRP1C6"}},
      {"IN", {"in", "A21TJRUUN4KGV"}},      {"DE", {"de", "A1PA6795UKMFR9"}},
      {"AT", {"de", "A1PA6795UKMFR9"}},     {"CH", {"de", "A1PA6795UKMFR9"}},
      {"FR", {"fr", "A13V1IB3VIYZZH"}},     {"ES", {"es", "A1RKKUPIHCS9HS"}},
      {"PT", {"es", "A1RKKUPIHCS9HS"}},     {"MX", {"com.mx", "A1AM78C64UM0Y8"}},
      {"IT", {"it", "APJ6JRA9NG5V4"}},      {"NL", {"nl", "A1805IZSGTT6HS"}},
      {"BR", {"com.br", "A2Q3Y263D00KWC"}}, {"PL", {"pl", "A1C3SOZRARQ6R3"}},
      {"SE", {"se", "A2NODRKZP88ZB9"}},     {"TR", {"com.tr", "A33AVAJ2PDY3EV"}},
      {"JP", {"co.jp", "A1VC38T7YXB528"}},  {"BE", {"com.be", "AMEN7PMS3EDWL"}},
      {"SG", {"sg", "A19VAU5U5O7RUS"}},     {"SA", {"sa", "A17E79C6D8DWNP"}},
      {"EG", {"eg", "ARBP9OOSHTCHU"}},
  };
  for (const Row& row : kStores)
    if (market.region == row.region) return row.store;
  return kStores[0].store;
}

const std::vector<std::string>& CommonMarkets() {
  static const std::vector<std::string> markets{
      "en-US", "en-GB", "en-CA", "en-AU", "en-IN", "de-DE", "de-AT", "de-CH", "fr-FR",
      "fr-CA", "es-ES", "es-MX", "it-IT", "nl-NL", "pt-BR", "pt-PT", "pl-PL", "sv-SE",
      "da-DK", "nb-NO", "fi-FI", "cs-CZ", "tr-TR", "ru-RU", "ja-JP", "ko-KR", "zh-CN"};
  return markets;
}

std::vector<std::string> QueriesFor(std::string_view phrase, bool expand) {
  std::vector<std::string> queries;
  for (PlannedQuery& planned : PlanQueries(phrase, expand))
    queries.push_back(std::move(planned.query));
  return queries;
}

}  // namespace ts::suggest

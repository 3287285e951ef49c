#pragma once
// Answers as the suggestion services give them today, for one phrase, so a merged list looks
// as it does on the real services: most phrases from one or two services, a few from most.
// Each answer has the shape its service answers in; docs/SUGGEST-SERVICES.md names the source
// of each shape.
#include <map>
#include <string>

namespace ts::test {

inline constexpr const char* kSamplePhrase = "coffee grinder";

// By service name, the answer for kSamplePhrase. Google and YouTube add an empty array and an
// object of subtypes; Wikipedia adds descriptions and addresses; Amazon answers an object.
inline const std::map<std::string, std::string>& SampleAnswers() {
  static const std::map<std::string, std::string> answers{
      {"Google",
       R"js(["coffee grinder",["coffee grinder","coffee grinder electric","coffee grinder manual",)js"
       R"js("coffee grinder burr","coffee grinder for espresso","coffee grinder cleaning",)js"
       R"js("coffee grinder settings","coffee grinder hand crank","coffee grinder ceramic burr",)js"
       R"js("coffee grinder quiet"],[],{"google:suggestsubtypes":[[512,433],[512],[512],[512],)js"
       R"js([512],[512],[512],[512],[512],[512]]}])js"},
      {"YouTube",
       R"js(["coffee grinder",["coffee grinder review","coffee grinder asmr","coffee grinder restoration",)js"
       R"js("coffee grinder manual","coffee grinder cleaning","coffee grinder diy",)js"
       R"js("coffee grinder comparison","coffee grinder burr"],[],{"google:suggestsubtypes":)js"
       R"js([[512],[512],[512],[512],[512],[512],[512],[512]]}])js"},
      {"Bing",
       R"js(["coffee grinder",["coffee grinder","coffee grinder electric","coffee grinder burr",)js"
       R"js("coffee grinder manual","coffee grinders for sale","coffee grinder for espresso",)js"
       R"js("coffee grinder with timer","coffee grinder quiet"]])js"},
      {"DuckDuckGo",
       R"js(["coffee grinder",["coffee grinder","coffee grinder burr","coffee grinder electric",)js"
       R"js("coffee grinder manual","coffee grinder reviews","coffee grinder for espresso"]])js"},
      {"Wikipedia",
       R"js(["coffee grinder",["Coffee grinder","Coffee grinder (disambiguation)","Burr mill"],)js"
       R"js(["","",""],["https://en.wikipedia.org/wiki/Coffee_grinder",)js"
       R"js("https://en.wikipedia.org/wiki/Coffee_grinder_(disambiguation)",)js"
       R"js("https://en.wikipedia.org/wiki/Burr_mill"]])js"},
      {"Amazon",
       R"js({"alias":"aps","prefix":"coffee grinder","suffix":null,"suggestions":[)js"
       R"js({"suggType":"KeywordSuggestion","type":"KEYWORD","value":"coffee grinder electric",)js"
       R"js("refTag":"nb_sb_ss_i_1_14","strategyId":"organic","ghost":false,"help":false},)js"
       R"js({"suggType":"KeywordSuggestion","type":"KEYWORD","value":"coffee grinder burr",)js"
       R"js("refTag":"nb_sb_ss_i_2_14","strategyId":"organic","ghost":false,"help":false},)js"
       R"js({"suggType":"KeywordSuggestion","type":"KEYWORD","value":"coffee grinder manual",)js"
       R"js("refTag":"nb_sb_ss_i_3_14","strategyId":"organic","ghost":false,"help":false},)js"
       R"js({"suggType":"KeywordSuggestion","type":"KEYWORD","value":"coffee grinder for espresso",)js"
       R"js("refTag":"nb_sb_ss_i_4_14","strategyId":"organic","ghost":false,"help":false},)js"
       R"js({"suggType":"KeywordSuggestion","type":"KEYWORD","value":"coffee grinder electric burr",)js"
       R"js("refTag":"nb_sb_ss_i_5_14","strategyId":"organic","ghost":false,"help":false},)js"
       R"js({"suggType":"KeywordSuggestion","type":"KEYWORD","value":"coffee grinder cleaner",)js"
       R"js("refTag":"nb_sb_ss_i_6_14","strategyId":"organic","ghost":false,"help":false}],)js"
       R"js("suggestionTitleId":null,"responseId":"2QZJ5XQ8K1V7","shuffled":false})js"},
  };
  return answers;
}

// By service name, the Content-Type each service declares for its answer.
inline const std::map<std::string, std::string>& SampleContentTypes() {
  static const std::map<std::string, std::string> types{
      {"Google", "text/javascript; charset=UTF-8"},
      {"YouTube", "text/javascript; charset=UTF-8"},
      {"Bing", "application/json; charset=utf-8"},
      {"DuckDuckGo", "application/x-suggestions+json"},
      {"Wikipedia", "application/json; charset=utf-8"},
      {"Amazon", "application/json;charset=UTF-8"},
  };
  return types;
}

}  // namespace ts::test

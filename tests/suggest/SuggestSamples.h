#pragma once
// Answers as the suggestion services give them, for one phrase, so a merged list looks as
// it does on the real services: most phrases from one or two services, a few from most.
#include <map>
#include <string>

namespace ts::test {

inline constexpr const char* kSamplePhrase = "coffee grinder";

// By service name, the OpenSearch answer for kSamplePhrase.
inline const std::map<std::string, std::string>& SampleAnswers() {
  static const std::map<std::string, std::string> answers{
      {"Google",
       R"js(["coffee grinder",["coffee grinder","coffee grinder electric","coffee grinder manual",)js"
       R"js("coffee grinder burr","coffee grinder for espresso","coffee grinder cleaning",)js"
       R"js("coffee grinder settings","coffee grinder hand crank","coffee grinder ceramic burr",)js"
       R"js("coffee grinder quiet"]])js"},
      {"YouTube",
       R"js(["coffee grinder",["coffee grinder review","coffee grinder asmr","coffee grinder restoration",)js"
       R"js("coffee grinder manual","coffee grinder cleaning","coffee grinder diy",)js"
       R"js("coffee grinder comparison","coffee grinder burr"]])js"},
      {"Bing",
       R"js(["coffee grinder",["coffee grinder","coffee grinder electric","coffee grinder burr",)js"
       R"js("coffee grinder manual","coffee grinders for sale","coffee grinder for espresso",)js"
       R"js("coffee grinder with timer","coffee grinder quiet"]])js"},
      {"DuckDuckGo",
       R"js(["coffee grinder",["coffee grinder","coffee grinder burr","coffee grinder electric",)js"
       R"js("coffee grinder manual","coffee grinder reviews","coffee grinder for espresso"]])js"},
      {"Wikipedia",
       R"js(["coffee grinder",["Coffee grinder","Coffee grinder (disambiguation)","Burr mill"],)js"
       R"js(["",""],["https://en.wikipedia.org/wiki/Coffee_grinder",)js"
       R"js("https://en.wikipedia.org/wiki/Coffee_grinder_(disambiguation)",)js"
       R"js("https://en.wikipedia.org/wiki/Burr_mill"]])js"},
      {"Amazon",
       R"js(["coffee grinder",["coffee grinder electric","coffee grinder burr","coffee grinder manual",)js"
       R"js("coffee grinder for espresso","coffee grinder electric burr","coffee grinder cleaner"],)js"
       R"js([{}],[]])js"},
  };
  return answers;
}

}  // namespace ts::test

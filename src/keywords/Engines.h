#pragma once
// Addresses the keyword tabs fetch and the searches their result list opens.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "keywords/Constants.h"
#include "net/NetTexts.h"

namespace ts::keywords {

// The host a tab's suggestion address asks: its key in the settings' "Engine Hosts" and the
// placeholder asked while the settings file names none.
struct SuggestionHost {
  const char* key;
  const char* placeholder;
};
SuggestionHost SuggestionHostOf(std::string_view engine, bool ukOverture, bool backupUrl);

// The suggestion address of a tab: engine name (ignoring case), the UK flag of the tab and
// the "GoTo Backup URL" setting choose the host and path; the keyword goes in encoded. host
// replaces the placeholder host when given.
std::string SuggestionAddress(std::string_view engine, bool ukOverture, bool backupUrl,
                              std::string_view keyword, std::string_view host = {});

// What a tab says when no answer came from its engine at host (as the settings gave it):
// that nothing answers a placeholder, that the user's host name could not be found, or the
// reason the fetch gave.
std::string NoAnswerText(std::string_view engine, const core::settings::EngineHost& host,
                         net::Failure failure, std::string_view reason);

// Puts the encoded value at every "%s" of the template; its other "%" signs stay as they are.
std::string FillAddressTemplate(std::string_view addressTemplate, std::string_view value);

// What an item of the OPTIONS menu does.
enum class ListCommand { CopyList, CopySelection, CopyToPad, CopyAllToPad, ExportCsv, OpenIn };

// One line of the OPTIONS menu; an empty text is a separator.
struct OptionsItem {
  const char* text;
  ListCommand command;
  const char* search;  // OpenIn: the name of the web search in kSearchEngines
  bool needsPhrase;
  bool needsRows = false;  // greyed on an empty list
};
inline constexpr std::array<OptionsItem, 18> kOptionsMenu{{
    {"&Copy the List", ListCommand::CopyList, nullptr, false, true},
    {"Copy &Selection", ListCommand::CopySelection, nullptr, true},
    {"Copy to &kPad", ListCommand::CopyToPad, nullptr, true},
    {"Copy All to kPad", ListCommand::CopyAllToPad, nullptr, false, true},
    {"E&xport CSV...", ListCommand::ExportCsv, nullptr, false, true},
    {"", ListCommand::OpenIn, nullptr, false},
    {"Open in &Overture", ListCommand::OpenIn, "Overture", true},
    {"", ListCommand::OpenIn, nullptr, false},
    {"Open in &Lycos", ListCommand::OpenIn, "Lycos", true},
    {"", ListCommand::OpenIn, nullptr, false},
    {"Open in Teoma", ListCommand::OpenIn, "Teoma", true},
    {"", ListCommand::OpenIn, nullptr, false},
    {"Open in &Altavista", ListCommand::OpenIn, "Altavista", true},
    {"Open in &DMOZ", ListCommand::OpenIn, "DMOZ", true},
    {"Open in &Excite", ListCommand::OpenIn, "Excite", true},
    {"Open in &Google", ListCommand::OpenIn, "Google", true},
    {"Open in Looks&mart", ListCommand::OpenIn, "Looksmart", true},
    {"Open in &Yahoo", ListCommand::OpenIn, "Yahoo", true},
}};

// The web searches a phrase can be opened in.
struct SearchEngine {
  const char* name;
  const char* host;
  const char* pathAndQuery;  // "%s" receives the phrase
};
inline constexpr const char* kOvertureSearchHost = "www.overture.example";
inline constexpr const char* kOvertureUkSearchHost = "www.overture-uk.example";
inline constexpr std::array<SearchEngine, 9> kSearchEngines{{
    {"Overture", kOvertureSearchHost, "/d/search/?type=home&Keywords=%s"},
    {"Lycos", kLycosSearchHost, kLycosSuggestPath},
    {"Teoma", kTeomaSearchHost, kTeomaSuggestPath},
    {"Altavista", "www.altavista.example",
     "/cgi-bin/"
     "query?pg=q&sc=on&hl=on&act=2006&par=0&q=%s&kl=XX&stype=stext&search.x=30&search.y=14"},
    {"DMOZ", "search.dmoz.example", "/cgi-bin/search?search=%s"},
    {"Excite", "search.excite.example", "/search.gw?search=%s"},
    {"Google", "www.google.example", "/search?q=%s&meta=lr%3D%26hl%3Den&btnG=Google+Search"},
    {"Looksmart", "search.looksmart.example", "/r_search?look=&key=%s"},
    {"Yahoo", "search.yahoo.example", "/bin/search?p=%s"},
}};

// The web search of that name, or null.
const SearchEngine* FindSearchEngine(std::string_view name);
// The address that opens the phrase in the engine; the UK flag picks the UK Overture host.
std::string SearchAddress(const SearchEngine& engine, bool ukOverture, std::string_view phrase);

// The text "&Copy the List" puts on the clipboard.
std::string ListClipboardText(const std::vector<std::string>& words,
                              const std::vector<std::string>& counts);

}  // namespace ts::keywords

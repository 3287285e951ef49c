#pragma once
// Addresses the keyword tabs fetch and the searches their result list opens.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "keywords/Constants.h"

namespace ts::keywords {

// The suggestion address of a tab: engine name (ignoring case), the UK flag of the tab and
// the "GoTo Backup URL" setting choose the host and path; the keyword goes in encoded.
std::string SuggestionAddress(std::string_view engine, bool ukOverture, bool backupUrl,
                              std::string_view keyword);

// Puts the encoded value at the single "%s" of the template; other "%" stay literal.
std::string FillAddressTemplate(std::string_view addressTemplate, std::string_view value);

// Commands of the OPTIONS menu.
inline constexpr int ID_COPY_LIST = 32776;
inline constexpr int ID_COPY_SELECTION = 32777;
inline constexpr int ID_COPY_TO_PAD = 32793;
inline constexpr int ID_COPY_ALL_TO_PAD = 32794;
inline constexpr int ID_OPEN_OVERTURE = 32785;
inline constexpr int ID_OPEN_LYCOS = 32780;
inline constexpr int ID_OPEN_TEOMA = 32795;
inline constexpr int ID_OPEN_ALTAVISTA = 32779;
inline constexpr int ID_OPEN_DMOZ = 32782;
inline constexpr int ID_OPEN_EXCITE = 32792;
inline constexpr int ID_OPEN_GOOGLE = 32781;
inline constexpr int ID_OPEN_LOOKSMART = 32784;
inline constexpr int ID_OPEN_YAHOO = 32783;

// One line of the OPTIONS menu; id 0 is a separator.
struct OptionsItem {
  int id;
  const char* text;
  bool needsPhrase;
};
inline constexpr std::array<OptionsItem, 17> kOptionsMenu{{
    {ID_COPY_LIST, "&Copy the List", false},
    {ID_COPY_SELECTION, "Copy &Selection", true},
    {ID_COPY_TO_PAD, "Copy to &kPad", true},
    {ID_COPY_ALL_TO_PAD, "Copy All to kPad", false},
    {0, "", false},
    {ID_OPEN_OVERTURE, "Open in &Overture", true},
    {0, "", false},
    {ID_OPEN_LYCOS, "Open in &Lycos", true},
    {0, "", false},
    {ID_OPEN_TEOMA, "Open in Teoma", true},
    {0, "", false},
    {ID_OPEN_ALTAVISTA, "Open in &Altavista", true},
    {ID_OPEN_DMOZ, "Open in &DMOZ", true},
    {ID_OPEN_EXCITE, "Open in &Excite", true},
    {ID_OPEN_GOOGLE, "Open in &Google", true},
    {ID_OPEN_LOOKSMART, "Open in Looks&mart", true},
    {ID_OPEN_YAHOO, "Open in &Yahoo", true},
}};

// The web searches a phrase can be opened in.
struct SearchEngine {
  int commandId;
  const char* host;
  const char* pathAndQuery;  // "%s" receives the phrase
};
inline constexpr const char* kOvertureSearchHost = "www.overture.example";
inline constexpr const char* kOvertureUkSearchHost = "www.overture-uk.example";
inline constexpr std::array<SearchEngine, 9> kSearchEngines{{
    {ID_OPEN_OVERTURE, kOvertureSearchHost, "/d/search/?type=home&Keywords=%s"},
    {ID_OPEN_LYCOS, kLycosSearchHost, kLycosSuggestPath},
    {ID_OPEN_TEOMA, kTeomaSearchHost, kTeomaSuggestPath},
    {ID_OPEN_ALTAVISTA, "www.altavista.example",
     "/cgi-bin/query?pg=q&sc=on&hl=on&act=2006&par=0&q=%s&kl=XX&stype=stext&search.x=30&search.y=14"},
    {ID_OPEN_DMOZ, "search.dmoz.example", "/cgi-bin/search?search=%s"},
    {ID_OPEN_EXCITE, "search.excite.example", "/search.gw?search=%s"},
    {ID_OPEN_GOOGLE, "www.google.example", "/search?q=%s&meta=lr%3D%26hl%3Den&btnG=Google+Search"},
    {ID_OPEN_LOOKSMART, "search.looksmart.example", "/r_search?look=&key=%s"},
    {ID_OPEN_YAHOO, "search.yahoo.example", "/bin/search?p=%s"},
}};

// The engine of an "Open in" command, or null.
const SearchEngine* FindSearchEngine(int commandId);
// The address that opens the phrase in the engine; the UK flag picks the UK Overture host.
std::string SearchAddress(const SearchEngine& engine, bool ukOverture, std::string_view phrase);

// The text "&Copy the List" puts on the clipboard.
std::string ListClipboardText(const std::vector<std::string>& words,
                              const std::vector<std::string>& counts);

}  // namespace ts::keywords

#pragma once
// Opening an address in the user's browser, and telling the user why that failed.
//
// OpenAddress first hands the address to `xdg-open`; when that is missing or fails (it exits
// non-zero within a short wait) it starts the desktop's default program for text/html
// itself. Neither goes through a shell: the address is always one argument of its own,
// whatever blanks or quotes it holds. The outcome keeps the meaning of the old shell codes:
// above 32 success, otherwise one of the codes below.
//
// Tests: SetOpenAddressResponder replaces the whole launcher, so a page test can record the
// addresses it opens (and choose the outcome) without starting anything. Pass null to
// restore the real launcher.
#include <functional>
#include <string>
#include <vector>

namespace ts::net {

inline constexpr int SW_SHOW = 5;

// Outcome codes.
inline constexpr int kOpenSucceeded = 33;
inline constexpr int SE_ERR_FNF = 2;               // the program was not found
inline constexpr int SE_ERR_ASSOCINCOMPLETE = 27;  // the handler's entry is refused
inline constexpr int SE_ERR_NOASSOC = 31;          // nothing on this desktop opens web addresses

// Returns above 32 when the browser was started.
int OpenAddress(const std::string& address, int showCommand);

// Shows "Unable to open hyperlink:" and the text for the code in a message box.
void ReportOpenError(int code);
// The message ReportOpenError shows.
std::string OpenErrorMessage(int code);

using OpenAddressResponder = std::function<int(const std::string& address, int showCommand)>;
// Returns the previous responder.
OpenAddressResponder SetOpenAddressResponder(OpenAddressResponder responder);

// What the desktop's default program for text/html is started from: its desktop entry's
// values, with the string escapes undone.
struct HandlerEntry {
  std::string exec;
  std::string icon;  // for %i
  std::string name;  // for %c
  std::string file;  // the entry's path, for %k
};

// The entry found through `xdg-mime query default text/html` and the XDG data directories.
// 0 on success, otherwise SE_ERR_NOASSOC (entry is then unchanged).
int ReadDefaultHtmlHandler(HandlerEntry& entry);

// The program and arguments of the entry's Exec value for the address, its field codes
// expanded as the desktop entry format says: %u %U %f %F (at most one of them) become the
// address as one argument of its own, %i "--icon" and the icon, %c the name, %k the file,
// "%%" a percent sign; deprecated codes are dropped. Without an address code the address is
// appended. Empty when the value cannot be parsed or is refused: an address code that is not
// a whole unquoted argument, any field code inside a quoted argument, or an unknown code.
std::vector<std::string> BuildHandlerCommand(const HandlerEntry& entry, const std::string& address);

}  // namespace ts::net

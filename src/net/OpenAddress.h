#pragma once
// Opening an address in the user's browser, and telling the user why that failed.
//
// OpenAddress first hands the address to `xdg-open`; when that is missing or fails (it exits
// non-zero within a short wait) it starts the desktop's default program for text/html
// itself. Neither goes through a shell: the address is always one argument of its own,
// whatever blanks or quotes it holds.
//
// Tests: SetOpenAddressResponder replaces the whole launcher, so a page test can record the
// addresses it opens (and choose the outcome) without starting anything. Pass null to
// restore the real launcher.
#include <functional>
#include <string>
#include <vector>

namespace ts::net {

enum class OpenResult {
  Opened,
  ProgramNotFound,  // the program to start is missing, or would not start
  AccessDenied,     // the program is there but may not be run
  HandlerRefused,   // the handler's desktop entry is refused
  NoHandler,        // nothing on this desktop opens web addresses
};

OpenResult OpenAddress(const std::string& address);

// Shows "Unable to open hyperlink:" and the text for the failure in a message box; nothing
// for Opened.
void ReportOpenError(OpenResult result);
// The message ReportOpenError shows.
std::string OpenErrorMessage(OpenResult result);

using OpenAddressResponder = std::function<OpenResult(const std::string& address)>;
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
// False when there is none (entry is then unchanged).
bool ReadDefaultHtmlHandler(HandlerEntry& entry);

// The program and arguments of the entry's Exec value for the address, its field codes
// expanded as the desktop entry format says: %u %U %f %F (at most one of them) become the
// address as one argument of its own, %i "--icon" and the icon, %c the name, %k the file,
// "%%" a percent sign; deprecated codes are dropped. Without an address code the address is
// appended. Empty when the value cannot be parsed or is refused: an address code that is not
// a whole unquoted argument, any field code inside a quoted argument, or an unknown code.
std::vector<std::string> BuildHandlerCommand(const HandlerEntry& entry, const std::string& address);

}  // namespace ts::net

#pragma once
// Opening an address in the user's browser, and telling the user why that failed.
//
// OpenAddress first hands the address to `xdg-open`; when that cannot be started it starts
// the desktop's default program for text/html itself. Neither goes through a shell: the
// address is always one argument, whatever blanks or quotes it holds. The outcome keeps the
// meaning of the old shell codes: above 32 success, otherwise one of the codes below.
//
// Tests: SetOpenAddressResponder replaces the whole launcher, so a page test can record the
// addresses it opens (and choose the outcome) without starting anything. Pass null to
// restore the real launcher.
#include <functional>
#include <string>
#include <vector>

namespace ts {

inline constexpr int SW_SHOW = 5;

// Outcome codes.
inline constexpr int kOpenSucceeded = 33;
inline constexpr int SE_ERR_FNF = 2;       // the program was not found
inline constexpr int SE_ERR_NOASSOC = 31;  // nothing on this desktop opens web addresses

// Returns above 32 when the browser was started.
int OpenAddress(const std::string& address, int showCommand);

// Shows "Unable to open hyperlink:" and the text for the code in a message box.
void ReportOpenError(int code);
// The message ReportOpenError shows.
std::string OpenErrorMessage(int code);

using OpenAddressResponder = std::function<int(const std::string& address, int showCommand)>;
// Returns the previous responder.
OpenAddressResponder SetOpenAddressResponder(OpenAddressResponder responder);

// The desktop's default program for text/html: its desktop entry's Exec value, found through
// `xdg-mime query default text/html` and the XDG data directories. 0 on success, otherwise
// SE_ERR_NOASSOC (exec is then unchanged).
int ReadDefaultHtmlHandler(std::string& exec);

// Splits a desktop entry's Exec value into program and arguments and puts the address in
// place of its first file or URL field code (%u %U %f %F) as one argument, dropping the
// arguments after it; without such a code the address is appended. Other field codes are
// dropped, "%%" is a percent sign. Empty when the value cannot be parsed.
std::vector<std::string> BuildHandlerCommand(const std::string& exec, const std::string& address);

}  // namespace ts

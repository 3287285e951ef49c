#pragma once
// Window message and command numbers of the program. Numbers are per receiving window,
// so the same id can mean different things to different windows.
#include <cstdint>

namespace ts {

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_SETTEXT = 0x000C;  // wParam: control id, lParam: const char* (UTF-8)
inline constexpr UINT WM_COMMAND = 0x0111;  // wParam: command id
inline constexpr UINT WM_USER = 1024;

// Fetching pages.
inline constexpr UINT WM_STATUSTEXT = WM_USER;       // wParam 4, lParam: const char* status text
inline constexpr WPARAM STATUSTEXT_WPARAM = 4;
inline constexpr UINT WM_SITE_RESULT = WM_USER;      // wParam 1, lParam: the worker's result record
inline constexpr WPARAM SITE_RESULT_WPARAM = 1;
inline constexpr UINT WM_SITE_ROWCLICK = WM_USER;    // wParam 2, lParam: row index or -1
inline constexpr WPARAM SITE_ROWCLICK_WPARAM = 2;

// Keyword tabs.
inline constexpr UINT WM_KW_RESULTS = WM_USER + 1;   // wParam says what lParam carries (keyword tab)
inline constexpr UINT WM_KW_LOOKUP = WM_USER + 3;    // 0, 0
inline constexpr UINT WM_KW_NONE = WM_USER + 4;      // lParam: const char* keyword
inline constexpr UINT WM_KW_TOOLDOWN = WM_USER + 5;  // 0, 0

// Link popularity page.
inline constexpr UINT WM_LINK_COUNT = WM_USER + 1;   // wParam engine 0-3, lParam: const char* "count&site"
inline constexpr UINT WM_LINK_STORE = WM_USER + 2;   // lParam: const char* site

// Main window.
inline constexpr UINT WM_ADD_TO_PAD = WM_USER + 5;       // lParam: const char* word
inline constexpr UINT WM_LOOKUP_SELECTED = WM_USER + 6;  // 0, 0
inline constexpr UINT WM_TRAY_NOTIFY = WM_USER + 10;     // tray icon notifications

// Standard commands.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Commands of the main window and its tray menu.
inline constexpr int ID_TO_TRAY = 32771;
inline constexpr int ID_SHOW = 32772;
inline constexpr int ID_EXIT = 32773;
inline constexpr int ID_HELP_FILE = 32774;

// The Go button of every fetching page.
inline constexpr int IDC_GO = 1001;

}  // namespace ts

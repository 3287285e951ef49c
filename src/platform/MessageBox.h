#pragma once
// The one message box of the program, titled with the application name. Tests install a
// responder that answers instead of showing a window.
#include <functional>
#include <string>

#include "platform/Messages.h"

namespace ts {

inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;

// Returns IDOK, IDYES, IDNO or IDCANCEL (platform/Messages.h).
int AfxMessageBox(const std::string& text, unsigned type = MB_OK);

using MessageBoxResponder = std::function<int(const std::string& text, unsigned type)>;
// Replaces the real box (null restores it). Returns the previous responder.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

}  // namespace ts

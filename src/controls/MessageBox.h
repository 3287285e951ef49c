#pragma once
// The one message box of the program, titled "Termscout". Tests install a hook that answers
// instead of showing a window.
#include <functional>
#include <string>

namespace ts::controls {

// TryAgainOrQuit: "Try again" (also Escape and the close button, which lose nothing) and
// "Quit without saving".
enum class Buttons { Ok, YesNoCancel, TryAgainOrQuit };
enum class Icon { Information, Warning };
enum class Answer { Ok, Yes, No, Cancel, TryAgain, QuitWithoutSaving };

inline constexpr const char* kTryAgainButton = "Try again";
inline constexpr const char* kQuitWithoutSavingButton = "Quit without saving";

struct MessageRequest {
  std::string text;
  Buttons buttons;
  Icon icon;
};

// Shows the text and waits for the user's answer.
Answer ShowMessage(const std::string& text, Buttons buttons = Buttons::Ok,
                   Icon icon = Icon::Information);
inline Answer ShowWarning(const std::string& text) {
  return ShowMessage(text, Buttons::Ok, Icon::Warning);
}

using MessageBoxHook = std::function<Answer(const MessageRequest& request)>;
// Replaces the real box (null restores it). Returns the previous hook.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace ts::controls

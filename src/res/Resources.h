#pragma once
// What is compiled into the binary: the program icon and the help document.
#include <QIcon>

namespace ts {

inline constexpr const char* kHelpDocumentPath = ":/termscout/help.html";
inline constexpr const char* kProgramIconPath = ":/termscout/termscout.svg";

// Registers the compiled-in resources; safe to call more than once.
void InitResources();
// The program icon, for the window, the tray and the About page.
QIcon ProgramIcon();

}  // namespace ts

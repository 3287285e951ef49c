#pragma once
// What is compiled into the binary: the program icon and the help document.
#include <QIcon>
#include <QString>
#include <array>

namespace ts::res {

inline constexpr const char* kHelpDocumentPath = ":/termscout/help.html";
// The icon's renders (data/icons, made from termscout.svg), smallest first.
inline constexpr std::array<int, 6> kProgramIconSizes{16, 32, 48, 64, 128, 256};

// Registers the compiled-in resources; safe to call more than once.
void InitResources();
// Where the render of the given side is compiled in.
QString ProgramIconRender(int side);
// The program icon from its renders, for the window, the tray and the About page.
QIcon ProgramIcon();

}  // namespace ts::res

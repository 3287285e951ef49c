#pragma once
// The application shell's own texts and numbers.
#include <array>

#include "core/AppInfo.h"

namespace ts::app {

inline constexpr const char* kSheetCaption = "Termscout";
// The window's first size: room for Suggest's table with all six services' columns and a
// screenful of rows at the default font, within a 1366x768 screen with its panel.
inline constexpr int kSheetWidth = 960;
inline constexpr int kSheetHeight = 640;
inline constexpr const char* kSocketsFailed = "Windows sockets initialization failed.";

// A save that failed, told when it first fails: the file, then the reason in brackets.
inline constexpr const char* kSaveFailedIntro = "Termscout could not save\n\n";
inline constexpr const char* kSaveFailedOutro =
    "\n\nThe file still holds what it held before. Termscout tries again at the next save; "
    "free some space there, or make the folder writable.";
// After the list of files not saved at Quit.
inline constexpr const char* kSaveAtQuitQuestion =
    "\nFree some space there (or make the folders writable) and Try again, or Quit without "
    "saving and lose what they would have held.";

// Main window buttons.
inline constexpr const char* kTrayButton = "&Tray";
inline constexpr const char* kQuitButton = "&Quit";

// The four keyword tabs, in order; their pages all carry the caption "Overture".
inline constexpr std::array<const char*, 4> kKeywordTabTexts = {"Overture", "Ov.UK", "Lycos",
                                                                "Teoma"};

// Tray icon.
inline constexpr const char* kTrayTip = "Termscout";
inline constexpr const char* kTrayShow = "&Show...";
inline constexpr const char* kTrayMinimize = "Minimize to &tray";
inline constexpr const char* kTrayHelp = "&Help";
inline constexpr const char* kTrayExit = "&Exit";

// Options page.
inline constexpr const char* kOptionsCaption = "Options";
inline constexpr const char* kHistoryGroup = "History Size";
inline constexpr const char* kHistoryExplanation =
    "Specify the number of entries that should be saved to the history database. Maximum is "
    "1000.";
inline constexpr const char* kRestartNote = "(Program restart required)";
inline constexpr const char* kSharedDropDown =
    "&Maintain the same drop-down list for all search engine tabs.";
inline constexpr const char* kCacheGroup = "Cache";
inline constexpr const char* kClearCacheAtStart = "Clear cache  every time the program is started.";
inline constexpr const char* kClearLinkDropDown =
    "Clear the drop down list in 'link pop' when wiping the cache.";
inline constexpr const char* kSitePopGroup = "Site Pop";
inline constexpr const char* kSitePopSourceCaption = "Site popularity source:";
inline constexpr const char* kSourceDetailsPageText = "Alexa (details page)";
inline constexpr const char* kSourceTopListsText = "Top-site lists (Tranco rank, Majestic links)";
inline constexpr const char* kUpdateLists = "Update &lists";
inline constexpr const char* kAbortUpdate = "Abort";
inline constexpr const char* kProButton = "Termscout Pro!";
inline constexpr const char* kWipeDatabase = "&Wipe Database";
inline constexpr const char* kProPage = "more";

// Help page.
inline constexpr const char* kHelpCaption = "Help!";

// About page.
inline constexpr const char* kAboutCaption = "More";
// Around the version: "Termscout! v1.5e brought to you by".
inline constexpr const char* kVersionLineBefore = "Termscout! v";
inline constexpr const char* kVersionLineAfter = " brought to you by";
inline constexpr const char* kMakerName = "Quillmere Technologies";
inline constexpr const char* kCopyrightLine =
    "Copyright \u00a9 2004 Quillmere Technologies. All rights reserved.";
inline constexpr const char* kFreeNotice =
    "This copy of Termscout is free. You may use it and give it away unchanged, at no "
    "charge; it comes with no warranty of any kind.";
inline constexpr const char* kPartnerButton = "&Partner with us ";
inline constexpr const char* kOtherProductName = "Tagsmith";
inline constexpr const char* kOtherProductPage = "tagsmith";
inline constexpr const char* kProductButton = "T&ermscout ";
inline constexpr const char* kMakerButton = "Quill&mere Technologies  ";
inline constexpr const char* kPartnerPage = "partner";
inline constexpr const char* kProductPage = core::kProductPageName;
inline constexpr const char* kMakerPage = "home";
inline constexpr const char* kPageFontFamily = "Arial";
inline constexpr int kPageFontPixels = 18;

}  // namespace ts::app

#pragma once
// Shift+F10 opens the focused control's context menu, as the Menu key does on the desktop:
// the control gets the same keyboard context-menu event, at its cursor or current item.
//
//   controls::OpenContextMenusWithShiftF10();  // once the application exists; again is harmless
namespace ts::controls {

void OpenContextMenusWithShiftF10();

}  // namespace ts::controls

#pragma once
// A page in the main window's tab widget, shown and entered, as the user has it in front of
// them when they press Enter.
#include <QTest>

#include "controls/PageTabs.h"

namespace ts::bench {

template <typename Page>
struct Shown {
  controls::PageTabs window;
  Page* page;

  explicit Shown(Page* p) : page(p) {
    window.addTab(page, page->Caption());
    page->EnsureBuilt();
    window.resize(640, 480);
    window.show();
  }
  bool Exposed() {
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    page->Enter();
    QTest::qWait(50);
    return true;
  }
};

}  // namespace ts::bench

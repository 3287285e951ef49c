#pragma once
// A tray shell that counts requests, and small pages that stand for the fetching and the
// other tabs.
#include <QEventLoop>
#include <QLineEdit>
#include <QVBoxLayout>
#include <vector>

#include "app/MainWindow.h"
#include "app/TrayIcon.h"
#include "controls/TabPage.h"

namespace ts::test {

// Shows the window and runs the events until the user ends it, as the program does.
inline void ShowUntilEnded(app::MainWindow& window) {
  QEventLoop loop;
  QObject::connect(&window, &app::MainWindow::ended, &loop, &QEventLoop::quit);
  window.Show();
  loop.exec();
}

class FakeTrayShell : public app::TrayShell {
 public:
  bool Available() override { return available; }
  bool AddIcon(const app::TrayIconRecord& record,
               std::function<void(app::TrayClick)> onClick) override {
    ++adds;
    last = record;
    click = record.reportsClicks ? std::move(onClick) : nullptr;
    return accept;
  }
  bool DeleteIcon(const app::TrayIconRecord& record) override {
    ++deletes;
    last = record;
    click = nullptr;
    return true;
  }
  // The user clicks the icon; nothing happens while it reports no clicks.
  void Click(app::TrayClick how) {
    if (click) click(how);
  }
  bool available = true;
  bool accept = true;
  int adds = 0;
  int deletes = 0;
  app::TrayIconRecord last;
  std::function<void(app::TrayClick)> click;
};

// A page with an edit; with a Go button when hasGo is set. Counts its Go commands.
class StandInPage : public controls::TabPage {
 public:
  StandInPage(const QString& caption, bool hasGo) : TabPage(caption), m_hasGo(hasGo) {}
  bool HasGoButton() const override { return m_hasGo; }
  void Go() override { ++goes; }
  int goes = 0;

 protected:
  void Build() override {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLineEdit(this));
  }

 private:
  bool m_hasGo;
};

}  // namespace ts::test

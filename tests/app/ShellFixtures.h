#pragma once
// A tray shell that counts requests, and small pages that stand for the fetching and the
// other tabs.
#include <QLineEdit>
#include <QVBoxLayout>
#include <vector>

#include "app/CSystemTray.h"
#include "platform/Page.h"

namespace ts::test {

class FakeTrayShell : public TrayShell {
public:
  bool Available() override { return available; }
  bool AddIcon(const NotifyIconData& data) override {
    ++adds;
    last = data;
    return accept;
  }
  bool DeleteIcon(const NotifyIconData& data) override {
    ++deletes;
    last = data;
    return true;
  }
  bool available = true;
  bool accept = true;
  int adds = 0;
  int deletes = 0;
  NotifyIconData last;
};

// A page with an edit; with a Go button when hasGo is set. Records the commands it gets.
class StandInPage : public CPropertyPage {
public:
  StandInPage(std::string caption, bool hasGo) : CPropertyPage(std::move(caption)), hasGo_(hasGo) {}
  bool HasGoButton() const override { return hasGo_; }
  void LookupCurrentRow() override { ++lookups; }
  bool OnCommand(int id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<int> commands;
  int lookups = 0;

protected:
  void BuildControls(QWidget* page) override {
    auto* layout = new QVBoxLayout(page);
    auto* edit = new QLineEdit(page);
    layout->addWidget(edit);
    RegisterControl(1002, edit);
  }

private:
  bool hasGo_;
};

}  // namespace ts::test

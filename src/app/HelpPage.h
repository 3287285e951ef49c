#pragma once
// The "Help!" tab: the help document, compiled into the program, in a read-only view.
#include <string>

#include "controls/TabPage.h"

class QTextBrowser;

namespace ts::app {

class HelpPage : public controls::TabPage {
  Q_OBJECT

 public:
  static constexpr int kTextMargin = 10;

  HelpPage();
  // documentPath: a resource or file holding the HTML document (tests give a missing one).
  explicit HelpPage(std::string documentPath);

  QTextBrowser* TextView() const { return m_text; }
  // Scrolls to the section of that anchor ("engines").
  void ShowSection(const QString& section);

 protected:
  void Build() override;

 private:
  std::string m_documentPath;
  QTextBrowser* m_text = nullptr;
};

}  // namespace ts::app

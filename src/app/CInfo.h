#pragma once
// The "Help!" tab: the help document, compiled into the program, in a read-only view.
#include <string>

#include "platform/Page.h"

class QTextBrowser;

namespace ts {

class CInfo : public CPropertyPage {
public:
  static constexpr int IDC_HELP_TEXT = 1026;
  static constexpr int kTextMargin = 10;

  CInfo();
  // documentPath: a resource or file holding the HTML document (tests give a missing one).
  explicit CInfo(std::string documentPath);

  bool OnInitDialog() override;
  QTextBrowser* TextView() const { return m_text; }

protected:
  void BuildControls(QWidget* page) override;

private:
  std::string m_documentPath;
  QTextBrowser* m_text = nullptr;
};

}  // namespace ts

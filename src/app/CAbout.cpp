#include "app/CAbout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Texts.h"
#include "net/OpenAddress.h"
#include "core/AppInfo.h"
#include "res/Resources.h"

namespace ts {

namespace {

struct MakerButton {
  int id;
  const char* page;
};

constexpr MakerButton kMakerButtons[] = {
    {CAbout::IDC_PARTNER, app::kPartnerPage},
    {CAbout::IDC_OTHER_PRODUCT, app::kOtherProductPage},
    {CAbout::IDC_PRODUCT, app::kProductPage},
    {CAbout::IDC_MAKER_HOME, app::kMakerPage},
};

QLabel* RightAligned(QWidget* parent, const char* text) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

CAbout::CAbout() : CPropertyPage(app::kAboutCaption) {
  m_pageFont = QFont(app::kPageFontFamily);
  m_pageFont.setStyleHint(QFont::SansSerif);
  m_pageFont.setPixelSize(app::kPageFontPixels);
  m_pageFont.setBold(true);
}

std::string CAbout::ButtonAddress(int id) {
  for (const MakerButton& button : kMakerButtons)
    if (button.id == id) return MakerPageAddress(button.page);
  return {};
}

void CAbout::BuildControls(QWidget* page) {
  auto* layout = new QVBoxLayout(page);

  auto* upper = new QGroupBox(page);
  auto* upperLayout = new QGridLayout(upper);
  auto* icon = new QLabel(upper);
  // A size the icon has a render of, so it is shown as drawn rather than rescaled.
  icon->setPixmap(ProgramIcon().pixmap(48, 48));
  auto* version = RightAligned(upper, app::kVersionLine);
  auto* maker = RightAligned(upper, "");
  auto* copyright = RightAligned(upper, "<Copyright Msg>");
  upperLayout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  upperLayout->addWidget(version, 0, 1);
  upperLayout->addWidget(maker, 1, 1);
  upperLayout->addWidget(copyright, 2, 0, 1, 2);
  upperLayout->setColumnStretch(1, 1);
  layout->addWidget(upper);

  auto* lower = new QGroupBox(page);
  auto* lowerLayout = new QGridLayout(lower);
  auto* notice = RightAligned(lower, "-");
  notice->setWordWrap(true);
  lowerLayout->addWidget(notice, 0, 0, 1, 2);
  const struct {
    int id;
    int row, column, span;
    const char* text;
  } buttons[] = {
      {IDC_PARTNER, 1, 0, 1, ""},
      {IDC_OTHER_PRODUCT, 1, 1, 1, ""},
      {IDC_PRODUCT, 2, 0, 2, ""},
      {IDC_MAKER_HOME, 3, 0, 2, app::kMakerButton},
  };
  for (const auto& b : buttons) {
    auto* button = new QPushButton(b.text, lower);
    button->setAutoDefault(false);
    button->setMinimumHeight(36);
    button->setStyleSheet("text-align: right; padding-right: 10px;");
    lowerLayout->addWidget(button, b.row, b.column, 1, b.span);
    RegisterControl(b.id, button);
    ConnectCommand(button, b.id);
  }
  layout->addWidget(lower, 1);

  RegisterControl(IDC_VERSION, version);
  RegisterControl(IDC_MAKER, maker);
  RegisterControl(IDC_COPYRIGHT, copyright);
  RegisterControl(IDC_NOTICE, notice);
}

bool CAbout::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SetDlgItemText(IDC_COPYRIGHT, app::kCopyrightLine);
  SetDlgItemText(IDC_MAKER, app::kMakerName);
  SetDlgItemText(IDC_PARTNER, app::kPartnerButton);
  SetDlgItemText(IDC_OTHER_PRODUCT, std::string(app::kOtherProductName) + " ");
  SetDlgItemText(IDC_PRODUCT, app::kProductButton);
  for (int id : {IDC_PRODUCT, IDC_MAKER_HOME, IDC_MAKER, IDC_OTHER_PRODUCT, IDC_PARTNER})
    GetDlgItem(id)->setFont(m_pageFont);
  return true;
}

bool CAbout::OnSetActive() {
  SetDlgItemText(IDC_NOTICE, app::kFreeNotice);
  return CPropertyPage::OnSetActive();
}

bool CAbout::OnCommand(int id) {
  const std::string address = ButtonAddress(id);
  if (address.empty()) return false;
  OpenAddress(address, SW_SHOW);
  return true;
}

}  // namespace ts

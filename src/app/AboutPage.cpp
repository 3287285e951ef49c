#include "app/AboutPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Texts.h"
#include "core/AppInfo.h"
#include "core/Version.h"
#include "net/OpenAddress.h"
#include "res/Resources.h"

namespace ts::app {

namespace {

// Each button: its place in the lower frame, its text and the maker's page it opens.
struct MakerButtonSpec {
  int row, column, span;
  const char* text;
  const char* page;
};
constexpr MakerButtonSpec kMakerButtons[AboutPage::ButtonCount] = {
    {1, 0, 1, kPartnerButton, kPartnerPage},
    {1, 1, 1, kOtherProductName, kOtherProductPage},
    {2, 0, 2, kProductButton, kProductPage},
    {3, 0, 2, kMakerButton, kMakerPage},
};

QLabel* RightAligned(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

AboutPage::AboutPage() : TabPage(kAboutCaption) {
  m_pageFont = QFont(kPageFontFamily);
  m_pageFont.setStyleHint(QFont::SansSerif);
  m_pageFont.setPixelSize(kPageFontPixels);
  m_pageFont.setBold(true);
}

std::string AboutPage::ButtonAddress(Button button) {
  return core::MakerPageAddress(kMakerButtons[button].page);
}

void AboutPage::Build() {
  auto* layout = new QVBoxLayout(this);

  auto* upper = new QGroupBox(this);
  auto* upperLayout = new QGridLayout(upper);
  auto* icon = new QLabel(upper);
  // A size the icon has a render of, so it is shown as drawn rather than rescaled.
  icon->setPixmap(res::ProgramIcon().pixmap(48, 48));
  m_version = RightAligned(upper, QString::fromUtf8(kVersionLineBefore) +
                                      QString::fromUtf8(core::kVersion) +
                                      QString::fromUtf8(kVersionLineAfter));
  m_maker = RightAligned(upper, kMakerName);
  m_maker->setFont(m_pageFont);
  m_copyright = RightAligned(upper, kCopyrightLine);
  upperLayout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  upperLayout->addWidget(m_version, 0, 1);
  upperLayout->addWidget(m_maker, 1, 1);
  upperLayout->addWidget(m_copyright, 2, 0, 1, 2);
  upperLayout->setColumnStretch(1, 1);
  layout->addWidget(upper);

  auto* lower = new QGroupBox(this);
  auto* lowerLayout = new QGridLayout(lower);
  m_notice = RightAligned(lower, "-");
  m_notice->setWordWrap(true);
  lowerLayout->addWidget(m_notice, 0, 0, 1, 2);
  for (int i = 0; i < ButtonCount; ++i) {
    const MakerButtonSpec& spec = kMakerButtons[i];
    // The other product's name stands on its button with a blank after it, as the others'.
    const QString text =
        i == OtherProduct ? QString(spec.text) + QLatin1Char(' ') : QString(spec.text);
    auto* button = new QPushButton(text, lower);
    button->setAutoDefault(false);
    button->setMinimumHeight(36);
    button->setStyleSheet("text-align: right; padding-right: 10px;");
    button->setFont(m_pageFont);
    lowerLayout->addWidget(button, spec.row, spec.column, 1, spec.span);
    connect(button, &QPushButton::clicked, this,
            [address = ButtonAddress(static_cast<Button>(i))] { net::OpenAddress(address); });
    m_buttons[i] = button;
  }
  layout->addWidget(lower, 1);
}

void AboutPage::Enter() { m_notice->setText(kFreeNotice); }

}  // namespace ts::app

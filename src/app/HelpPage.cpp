#include "app/HelpPage.h"

#include <QFile>
#include <QGroupBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/Texts.h"
#include "res/Resources.h"

namespace ts::app {

HelpPage::HelpPage() : HelpPage(res::kHelpDocumentPath) {}

HelpPage::HelpPage(std::string documentPath)
    : TabPage(kHelpCaption), m_documentPath(std::move(documentPath)) {}

void HelpPage::Build() {
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  auto* frameLayout = new QVBoxLayout(frame);
  m_text = new QTextBrowser(frame);
  m_text->setReadOnly(true);
  m_text->setOpenLinks(false);  // the document is only read and scrolled
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text->setFocusPolicy(Qt::StrongFocus);
  frameLayout->addWidget(m_text);
  layout->addWidget(frame);

  m_text->document()->setDocumentMargin(kTextMargin);
  res::InitResources();
  QFile file(QString::fromStdString(m_documentPath));
  // A missing document leaves the view empty, without a message.
  if (file.open(QIODevice::ReadOnly)) m_text->setHtml(QString::fromUtf8(file.readAll()));
}

void HelpPage::ShowSection(const QString& section) {
  EnsureBuilt();
  m_text->scrollToAnchor(section);
}

}  // namespace ts::app

#include "app/CInfo.h"

#include <QFile>
#include <QGroupBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/Texts.h"
#include "res/Resources.h"

namespace ts {

CInfo::CInfo() : CInfo(kHelpDocumentPath) {}

CInfo::CInfo(std::string documentPath)
    : CPropertyPage(app::kHelpCaption), m_documentPath(std::move(documentPath)) {}

void CInfo::BuildControls(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* frame = new QGroupBox(page);
  auto* frameLayout = new QVBoxLayout(frame);
  m_text = new QTextBrowser(frame);
  m_text->setReadOnly(true);
  m_text->setOpenLinks(false);  // the document is only read and scrolled
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text->setFocusPolicy(Qt::StrongFocus);
  frameLayout->addWidget(m_text);
  layout->addWidget(frame);
  RegisterControl(IDC_HELP_TEXT, m_text);
}

bool CInfo::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_text->document()->setDocumentMargin(kTextMargin);
  InitResources();
  QFile file(QString::fromStdString(m_documentPath));
  // A missing document leaves the view empty, without a message.
  if (file.open(QIODevice::ReadOnly)) m_text->setHtml(QString::fromUtf8(file.readAll()));
  return true;
}

}  // namespace ts

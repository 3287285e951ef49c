#include "controls/LinkLabel.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>
#include <QTextDocument>

#include "net/OpenAddress.h"

namespace ts::controls {

namespace {

// Assistive tools see a link: its text, its address and the press that opens it.
class LinkLabelAccessible : public QAccessibleWidget {
 public:
  explicit LinkLabelAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return Label()->text();
    if (kind == QAccessible::Value) return QString::fromStdString(Label()->Address());
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction())
      Label()->OnClicked();
    else
      QAccessibleWidget::doAction(action);
  }

 private:
  LinkLabel* Label() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* AccessibleLink(const QString&, QObject* object) {
  auto* label = dynamic_cast<LinkLabel*>(object);
  return label ? new LinkLabelAccessible(label) : nullptr;
}

}  // namespace

LinkLabel::LinkLabel(QWidget* parent, Qt::WindowFlags flags) : QLabel(parent, flags) { Attach(); }

LinkLabel::LinkLabel(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags) {
  Attach();
}

void LinkLabel::Attach() {
  static const bool accessible = (QAccessible::installFactory(&AccessibleLink), true);
  (void)accessible;
  // Setting the text in QLabel's constructor may have made a plain label's interface.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this);
      made && made->role() != QAccessible::Link)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  m_hotColor = palette().color(QPalette::Highlight);
  setTextFormat(Qt::PlainText);
  if (m_address.empty()) m_address = text().toStdString();
  if (text().isEmpty()) setText(QString::fromStdString(m_address));
  QFont linkFont = font();
  linkFont.setUnderline(m_underlined);
  setFont(linkFont);
  setCursor(Qt::PointingHandCursor);
  setAutoFillBackground(false);  // the parent's background shows through
  UpdateColor();
  FitToText();
  UpdateTip();
}

void LinkLabel::SetAddress(const std::string& address) {
  m_address = address;
  FitToText();
  UpdateTip();
}

void LinkLabel::UpdateTip() {
  // Qt shows a tooltip's "&" as it is, so the address goes in unchanged; one that looks like
  // markup is escaped so that it shows as written.
  const QString tip = QString::fromStdString(m_address);
  setToolTip(Qt::mightBeRichText(tip) ? "<p style='white-space:pre'>" + tip.toHtmlEscaped() + "</p>"
                                      : tip);
}

QColor LinkLabel::TextColor() const {
  if (m_hot) return m_hotColor;
  return m_opened ? m_openedColor : m_normalColor;
}

void LinkLabel::UpdateColor() {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, TextColor());
  setPalette(p);
  update();
}

void LinkLabel::SetOpened(bool opened) {
  m_opened = opened;
  UpdateColor();
}

void LinkLabel::FitToText() {
  if (!m_fitText) return;
  const QSize text = QFontMetrics(font()).size(0, QLabel::text());
  const int margins = 2 * margin();
  const int cx = text.width() + margins + contentsMargins().left() + contentsMargins().right();
  const int cy = text.height() + margins + contentsMargins().top() + contentsMargins().bottom();
  QRect r = geometry();
  const Qt::Alignment align = alignment();
  if (align & Qt::AlignVCenter) {
    const int shrink = (r.height() - cy) / 2;
    r.setTop(r.top() + shrink);
    r.setBottom(r.bottom() - shrink);
  } else {
    r.setHeight(cy);
  }
  if (align & Qt::AlignHCenter) {
    const int shrink = (r.width() - cx) / 2;
    r.setLeft(r.left() + shrink);
    r.setRight(r.right() - shrink);
  } else if (align & Qt::AlignRight) {
    r.setLeft(r.right() + 1 - cx);
  } else {
    r.setWidth(cx);
  }
  // In a layout the label asks for exactly its text's size instead.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setGeometry(r);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  m_hot = true;
  UpdateColor();
}

void LinkLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  m_hot = false;
  UpdateColor();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  m_pressed = event->button() == Qt::LeftButton;
  event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  m_pressed = false;
  event->accept();
  if (click) OnClicked();
}

void LinkLabel::OnClicked() {
  const net::OpenResult outcome = net::OpenAddress(m_address);
  m_opened = outcome == net::OpenResult::Opened;
  if (!m_opened) {
    UpdateColor();
    QApplication::beep();
    net::ReportOpenError(outcome);
  } else {
    SetOpened(true);
  }
}

}  // namespace ts::controls

#pragma once
// A static text that acts as a web link: underlined in link colours, a hand cursor, the
// address as its tooltip, and a click that opens the address in the browser. It keeps
// itself the size of its text, shrinking towards its alignment edge. Assistive tools see a
// link, which their press action opens.
#include <QColor>
#include <QLabel>
#include <string>

namespace ts::controls {

class LinkLabel : public QLabel {
 public:
  explicit LinkLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  explicit LinkLabel(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  // Until this is called the address is the label's text.
  void SetAddress(const std::string& address);
  const std::string& Address() const { return m_address; }
  void SetOpened(bool opened);
  bool IsOpened() const { return m_opened; }
  bool IsHot() const { return m_hot; }
  // The colour the text is drawn in now.
  QColor TextColor() const;
  // Resizes the label to its text, keeping its left, right or centre point as aligned.
  void FitToText();
  // What a click does: open the address; on failure beep and say why.
  void OnClicked();

  static constexpr QColor kNormalColor{0, 0, 238};
  static constexpr QColor kOpenedColor{85, 26, 139};

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Attach();
  void UpdateColor();
  void UpdateTip();

  QColor m_normalColor = kNormalColor;
  QColor m_openedColor = kOpenedColor;
  QColor m_hotColor;
  bool m_hot = false;
  bool m_opened = false;
  bool m_underlined = true;
  bool m_fitText = true;
  bool m_pressed = false;
  std::string m_address;
};

}  // namespace ts::controls

#pragma once
// A tab of the main window. The page object exists for the whole run; its widgets are built
// only when its tab is first shown (Build), entering the tab refreshes it (Enter) and leaving
// it can be refused (Leave returns false, after telling the user why).
#include <QWidget>
#include <string>

class QLabel;
class QLineEdit;

namespace ts::controls {

class TabPage : public QWidget {
  Q_OBJECT

 public:
  explicit TabPage(const QString& caption, QWidget* parent = nullptr);

  const QString& Caption() const { return m_caption; }
  bool IsBuilt() const { return m_built; }
  // Builds the widgets the first time; later calls do nothing.
  void EnsureBuilt();

  virtual void Enter() {}
  virtual bool Leave() { return true; }
  // Pages with a Go button take the Enter key of the main window.
  virtual bool HasGoButton() const { return false; }
  virtual void Go() {}

  // A label for a line that ends with "Help: <section>": that part is a link that asks for
  // the section (helpRequested), the rest is plain text.
  QLabel* NewHelpNote(QWidget* parent);
  // Shows text in such a label.
  static void SetHelpNote(QLabel* note, const std::string& text);

 signals:
  // The user asked for a section of the help document, by its anchor ("engines").
  void helpRequested(const QString& section);

 protected:
  virtual void Build() = 0;

 private:
  QString m_caption;
  bool m_built = false;
};

inline constexpr const char* kEnterIntegerMessage = "Please enter an integer.";

// Reads the edit as an integer ("%d"). A text that is not one shows "Please enter an
// integer.", puts the focus on the edit and leaves value as it was.
bool ReadIntegerField(QLineEdit* edit, int& value);

}  // namespace ts::controls

#pragma once
// The small modal "Meta Tags" dialog that shows the pad's META keywords tag for copying.
#include <QDialog>
#include <functional>
#include <string>

#include <QPlainTextEdit>

class QPushButton;

namespace ts::pad {

// The tag shown in lines of about a thousand characters, each ending after a separator: a text
// edit lays out only the lines in view, where the one line of a full pad's tag takes it long
// enough to freeze the window. The breaks are not part of the tag (entries never hold one), so
// copying and dragging leave them out.
class MetaTagEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  using QPlainTextEdit::QPlainTextEdit;

  void SetTag(const QString& tag);
  // The tag as the user has it now: all of the text, without the line breaks.
  QString Tag() const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
};

class MetaTagDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MetaTagDialog(QWidget* parent = nullptr);

  // Shows the text in the edit box, all selected, and runs the dialog (or the test hook).
  // Returns the dialog's result code.
  int Run(const std::string& metaText);
  MetaTagEdit* MetaEdit() const { return m_edit; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  MetaTagEdit* m_edit;
  QPushButton* m_ok;
};

// Tests answer the dialog instead of showing it: the hook gets the prepared dialog and
// returns the result. Null restores the real dialog. Returns the previous hook.
using MetaTagDialogHook = std::function<int(MetaTagDialog& dialog)>;
MetaTagDialogHook SetMetaTagDialogHook(MetaTagDialogHook responder);

}  // namespace ts::pad

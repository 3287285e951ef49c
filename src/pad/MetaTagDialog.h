#pragma once
// The small modal "Meta Tags" dialog that shows the pad's META keywords tag for copying.
#include <QDialog>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace ts::pad {

class MetaTagDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MetaTagDialog(QWidget* parent = nullptr);

  // Shows the text in the edit box, all selected, and runs the dialog (or the test hook).
  // Returns the dialog's result code.
  int Run(const std::string& metaText);
  QPlainTextEdit* MetaEdit() const { return m_edit; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  QPlainTextEdit* m_edit;
  QPushButton* m_ok;
};

// Tests answer the dialog instead of showing it: the hook gets the prepared dialog and
// returns the result. Null restores the real dialog. Returns the previous hook.
using MetaTagDialogHook = std::function<int(MetaTagDialog& dialog)>;
MetaTagDialogHook SetMetaTagDialogHook(MetaTagDialogHook responder);

}  // namespace ts::pad

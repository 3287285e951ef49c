#pragma once
// The small modal "Meta Tags" dialog that shows the pad's META keywords tag for copying.
#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;

namespace ts::pad {

class CMetaDlg : public QDialog {
  Q_OBJECT

public:
  explicit CMetaDlg(QWidget* parent = nullptr);

  // Puts m_metaText in the edit box and runs the dialog (or the test responder); OK reads
  // the box back. Returns the dialog's result code.
  int DoModal();
  QLineEdit* MetaEdit() const { return edit_; }

  std::string m_metaText;

private:
  void OnOk();
  QLineEdit* edit_;
};

// Tests answer the dialog instead of showing it: the responder gets the prepared dialog and
// returns the result. Null restores the real dialog. Returns the previous responder.
using MetaDlgResponder = std::function<int(CMetaDlg& dialog)>;
MetaDlgResponder SetMetaDlgResponder(MetaDlgResponder responder);

}  // namespace ts::pad

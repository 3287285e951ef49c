#pragma once
// Whole-file reads and safe whole-file writes for the data files.
#include <QDateTime>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ts::core {

// Reads the whole file. False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Writes the file so that it replaces the old one only when complete (QSaveFile). On failure
// (a full disk or the file size limit among them) the old file is untouched, error (if
// given) says why, and the failure is kept for FailedSavesMessage until a later save of the
// same file succeeds, with the bytes it was meant to get (RetryFailedSaves).
bool SaveWholeFile(const std::string& path, const std::string& bytes, std::string* error = nullptr);
bool RemoveFile(const std::string& path);
// Moves a damaged file out of the way as "<path>-<yyyyMMdd-HHmmss>.damaged" ("-2", "-3"... for
// more in the same second), never over an earlier one. The new path; empty when it could not
// be moved.
std::string SetAsideDamaged(const std::string& path,
                            const QDateTime& now = QDateTime::currentDateTime());

// Notes a save of path that failed for reason, or made good (reason empty).
void NoteSave(const std::string& path, const std::string& reason);

struct FailedSave {
  std::string path;
  std::string reason;
};
// Called, on the saving thread, when a file's save fails and it had not failed since its last
// good save; null removes it.
void SetSaveFailureListener(std::function<void()> listener);
// The failed saves the user has not been told of, each once (again only after a good save of
// that file in between).
std::vector<FailedSave> TakeUntoldSaveFailures();
// Writes again every file whose last save failed, with the bytes that save was meant to write.
// True when none is left failing.
bool RetryFailedSaves();
// The saves that failed and were not made good since: the files and why. Empty when every
// save succeeded.
std::string FailedSavesMessage();

// How much memory the strings read from a file may take: a load charges each string it keeps
// and treats a file that would take more as damaged, so a crafted small file cannot make the
// program allocate many times its size.
class LoadBudget {
 public:
  explicit LoadBudget(std::size_t fileBytes);
  // False once the strings kept so far would take more than the budget.
  bool Take(std::size_t stringBytes);

  // Every file may take this much; more only in proportion to its size.
  static constexpr std::size_t kFloor = std::size_t(4) << 20;
  static constexpr std::size_t kPerFileByte = 8;

 private:
  std::size_t m_left;
};

}  // namespace ts::core

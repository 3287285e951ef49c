#pragma once
// One running program per data directory: a second start would write the same files, and
// the last to quit would silently drop what the other saved.
//
// The first start holds a QLockFile in the user's runtime directory, named after the data
// directory (so a full or read-only data disk cannot take the guard away), and listens on a
// local socket beside it; a later start finds the lock held and asks that program, through
// the socket, to show its window. Where the data directory takes a lock too, it holds one
// there as well, so starts that see different runtime directories still find each other.
#include <QLocalServer>
#include <QLockFile>
#include <functional>
#include <memory>
#include <string>

namespace ts::core {

class SingleInstance {
 public:
  explicit SingleInstance(const std::string& dataDir);
  ~SingleInstance();

  enum class Claim { Held, HeldElsewhere, NoLock };
  // Held: this process is the one instance. HeldElsewhere: another running program holds the
  // lock. NoLock: no lock can be made (no usable runtime directory, or it is full); the
  // program must then not run, and Problem says why.
  Claim TryClaim();
  // After NoLock: the path and the reason, for the user.
  const std::string& Problem() const { return m_problem; }
  // Asks the program holding the lock to show its window. False when it cannot be reached.
  bool AskRunningToShow();
  // After Held: show is called each time a later start asks.
  void OnShowRequested(std::function<void()> show);

  // The lock in the data directory; the runtime directory's is the socket's name + ".lock".
  static constexpr const char* kLockFileName = "termscout.lock";
  std::string SocketName() const { return m_socketName.toStdString(); }
  std::string LockName() const { return (m_socketName + ".lock").toStdString(); }

 private:
  std::string m_dataDir;
  std::string m_problem;
  QString m_socketName;  // empty without a usable runtime directory
  std::unique_ptr<QLockFile> m_lock;
  std::unique_ptr<QLockFile> m_dataLock;
  QLocalServer m_server;
};

// The user's runtime directory: $XDG_RUNTIME_DIR when it is an absolute path to a directory
// of this user that no one else may use (0700); otherwise, with a warning, <temp>/runtime-<uid>,
// made so when missing. Empty, with why set, when neither will do (someone else's directory).
std::string UserRuntimeDir(std::string* why = nullptr);

// The text shown when another program holds the lock and does not answer.
inline constexpr const char* kAlreadyRunningMessage =
    "Termscout is already running.\n\nUse the window that is open, or close it first.";
// The text shown, followed by the reason, when no lock can be had.
inline constexpr const char* kNoLockMessage =
    "Termscout cannot make sure that it is the only one using its data files, so it does not "
    "start: a second copy would overwrite what the other saves.\n\n";

}  // namespace ts::core

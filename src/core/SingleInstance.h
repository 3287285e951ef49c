#pragma once
// One running program per data directory: a second start would write the same files, and
// the last to quit would silently drop what the other saved.
//
// The first start holds a QLockFile in the data directory (a lock left by a process that is
// gone is taken over) and listens on a local socket; a later start finds the lock held and
// asks that program, through the socket, to show its window.
#include <QLocalServer>
#include <QLockFile>
#include <functional>
#include <string>

namespace ts::core {

class SingleInstance {
 public:
  explicit SingleInstance(const std::string& dataDir);
  ~SingleInstance();

  enum class Claim { Held, HeldElsewhere, NoLock };
  // Held: this process is the one instance. HeldElsewhere: another running program holds the
  // lock. NoLock: the lock cannot be made at all (a read-only or full data directory); there
  // is then nothing to guard against either.
  Claim TryClaim();
  // Asks the program holding the lock to show its window. False when it cannot be reached.
  bool AskRunningToShow();
  // After Held: show is called each time a later start asks.
  void OnShowRequested(std::function<void()> show);

  // Names of the lock file (in the data directory) and of the socket.
  static constexpr const char* kLockFileName = "termscout.lock";
  std::string SocketName() const { return m_socketName.toStdString(); }

 private:
  QLockFile m_lock;
  QString m_socketName;
  QLocalServer m_server;
};

// The text shown when another program holds the lock and does not answer.
inline constexpr const char* kAlreadyRunningMessage =
    "Termscout is already running.\n\nUse the window that is open, or close it first.";

}  // namespace ts::core

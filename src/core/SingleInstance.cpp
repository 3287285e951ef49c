#include "core/SingleInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryFile>
#include <cstdlib>

namespace ts::core {

namespace {

constexpr int kConnectTimeoutMs = 2000;

// A directory of this user's alone: followed through links, as $XDG_RUNTIME_DIR often is one.
bool IsPrivateDir(const std::string& dir, std::string* why) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (why) *why = dir + " is not a directory";
    return false;
  }
  if (st.st_uid != geteuid()) {
    if (why) *why = dir + " belongs to another user";
    return false;
  }
  if ((st.st_mode & 0777) != 0700) {
    if (why) *why = dir + " may be used by other users (its mode is not 0700)";
    return false;
  }
  return true;
}

// The lock and the socket of one data directory, wherever it is reached from.
QString InstanceName(const std::string& runtimeDir, const std::string& dataDir) {
  const QString data = QString::fromStdString(dataDir);
  QString canonical = QFileInfo(data).canonicalFilePath();
  if (canonical.isEmpty()) canonical = QDir::cleanPath(QDir(data).absolutePath());
  const QByteArray hash =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QString::fromStdString(runtimeDir) + "/termscout-" + QString::fromLatin1(hash);
}

// Why nothing can be made in dir: what a small write there answers.
std::string WriteProblem(const QString& dir) {
  QTemporaryFile probe(dir + "/termscout-probe-XXXXXX");
  if (!probe.open()) return probe.errorString().toStdString();
  if (probe.write("probe\n", 6) != 6 || !probe.flush()) return probe.errorString().toStdString();
  return "the lock file could not be made";
}

}  // namespace

std::string UserRuntimeDir(std::string* why) {
  std::string problem;
  if (const char* env = std::getenv("XDG_RUNTIME_DIR"); env && *env) {
    if (env[0] == '/' && IsPrivateDir(env, &problem)) return env;
    if (env[0] != '/') problem = std::string(env) + " is not an absolute path";
    qWarning("XDG_RUNTIME_DIR: %s; using a replacement", problem.c_str());
  } else {
    qWarning("XDG_RUNTIME_DIR is not set; using a replacement");
  }
  // As the desktop conventions ask: a replacement with the same properties. mkdir fails on
  // an existing name, which must then already be this user's private directory.
  const std::string dir = QDir::tempPath().toStdString() + "/runtime-" + std::to_string(geteuid());
  if (mkdir(dir.c_str(), 0700) == 0) chmod(dir.c_str(), 0700);  // whatever the umask
  if (IsPrivateDir(dir, &problem)) return dir;
  if (why) *why = problem;
  return {};
}

SingleInstance::SingleInstance(const std::string& dataDir) : m_dataDir(dataDir) {
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
}

SingleInstance::~SingleInstance() {
  m_server.close();
  if (m_dataLock) m_dataLock->unlock();
  if (m_lock) m_lock->unlock();
}

SingleInstance::Claim SingleInstance::TryClaim() {
  std::string why;
  const std::string runtimeDir = UserRuntimeDir(&why);
  if (runtimeDir.empty()) {
    m_problem = "There is no private runtime directory: " + why + ".";
    return Claim::NoLock;
  }
  m_socketName = InstanceName(runtimeDir, m_dataDir);
  m_lock = std::make_unique<QLockFile>(m_socketName + ".lock");
  // A live holder keeps the lock however long it runs; only one that is gone loses it.
  m_lock->setStaleLockTime(0);
  if (!m_lock->tryLock(0)) {
    if (m_lock->error() == QLockFile::LockFailedError) return Claim::HeldElsewhere;
    m_problem = "The lock file " + LockName() + " could not be made (" +
                WriteProblem(QString::fromStdString(runtimeDir)) + ").";
    m_lock.reset();
    return Claim::NoLock;
  }
  // A start that saw another runtime directory may hold the data directory's lock; one that
  // cannot be made there (a full or read-only disk) leaves the runtime lock as the guard.
  m_dataLock = std::make_unique<QLockFile>(QString::fromStdString(m_dataDir) + "/" + kLockFileName);
  m_dataLock->setStaleLockTime(0);
  if (!m_dataLock->tryLock(0)) {
    const bool heldElsewhere = m_dataLock->error() == QLockFile::LockFailedError;
    m_dataLock.reset();
    if (heldElsewhere) {
      m_lock->unlock();
      m_lock.reset();
      return Claim::HeldElsewhere;
    }
  }
  // Holding the lock, a socket of that name can only be left from a program that is gone.
  QLocalServer::removeServer(m_socketName);
  m_server.listen(m_socketName);
  return Claim::Held;
}

bool SingleInstance::AskRunningToShow() {
  if (m_socketName.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(m_socketName);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write("show\n");
  const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  return sent;
}

void SingleInstance::OnShowRequested(std::function<void()> show) {
  QObject::connect(
      &m_server, &QLocalServer::newConnection, &m_server, [this, show = std::move(show)] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
          QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
          show();
        }
      });
}

}  // namespace ts::core

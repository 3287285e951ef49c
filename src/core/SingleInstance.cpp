#include "core/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace ts::core {

namespace {

constexpr int kConnectTimeoutMs = 2000;

// The socket lives in the user's runtime directory, named after the data directory, so each
// data directory has its own and no other user can reach it.
QString SocketNameFor(const std::string& dataDir) {
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(dataDir), QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return dir + "/termscout-" + QString::fromLatin1(hash);
}

}  // namespace

SingleInstance::SingleInstance(const std::string& dataDir)
    : m_lock(QString::fromStdString(dataDir) + "/" + kLockFileName),
      m_socketName(SocketNameFor(dataDir)) {
  // A live holder keeps the lock however long it runs; only one that is gone loses it.
  m_lock.setStaleLockTime(0);
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
}

SingleInstance::~SingleInstance() {
  m_server.close();
  m_lock.unlock();
}

SingleInstance::Claim SingleInstance::TryClaim() {
  if (!m_lock.tryLock(0))
    return m_lock.error() == QLockFile::LockFailedError ? Claim::HeldElsewhere : Claim::NoLock;
  // Holding the lock, a socket of that name can only be left from a program that is gone.
  QLocalServer::removeServer(m_socketName);
  m_server.listen(m_socketName);
  return Claim::Held;
}

bool SingleInstance::AskRunningToShow() {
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

/*
 * Fetches the lists one after another. Each ListDownload writes its body to the download file,
 * checks and installs it on a worker, and reports through queued signals; TopListsUpdate takes the
 * reports on its own thread and starts the next download. Start and Abort raise m_generation, so
 * reports still queued from an earlier run count for nothing.
 */
#include "toplists/TopListsUpdate.h"

#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/AppInfo.h"
#include "net/FetchJob.h"

namespace ts::toplists {

namespace {

constexpr long long kDefaultCap = 512LL * 1024 * 1024;
constexpr long long kProgressStep = 1024 * 1024;
// Read when a job's request is built, so a change reaches only downloads created afterwards.
std::atomic<long long> g_cap{kDefaultCap};

// One decimal, counting 1048576 bytes to the megabyte: 1572864 gives "1.5".
QString Megabytes(long long bytes) { return QString::number(bytes / 1048576.0, 'f', 1); }

}  // namespace

void SetListCapForTesting(long long bytes) { g_cap.store(bytes); }

void ResetListCap() { g_cap.store(kDefaultCap); }

// One list: its body goes straight to the download file, which is checked and installed on
// the worker. The file is removed unless installed, when the job is destroyed (on the
// user-interface thread, once its worker is done with it).
class ListDownload : public net::FetchJob {
  Q_OBJECT

 public:
  // The base is built before the members, so RequestFor may only store this pointer in the sink;
  // the members are used once pieces arrive.
  ListDownload(const ListSource& source, const std::string& dataDir)
      : FetchJob(RequestFor(source, this)),
        m_source(source),
        m_name(ListName(source.list)),
        m_downloadPath(dataDir + DownloadFileName(source.list)),
        m_indexPath(dataDir + IndexFileName(source.list)),
        m_file(QString::fromStdString(m_downloadPath)) {}

  ~ListDownload() override {
    if (m_file.isOpen()) m_file.close();
    // A job that never opened the file leaves whatever is at that path alone.
    if (m_opened && !m_installed) QFile::remove(m_file.fileName());
  }

 signals:
  void progress(int percent, const QString& text);
  // problem: why the list was refused or not fetched; empty when it was installed.
  void ended(ts::toplists::TopList list, const QString& problem);

 private:
  static net::FetchRequest RequestFor(const ListSource& source, ListDownload* self) {
    return {.url = source.url,
            .headers = core::ProgramRequestHeaders(),
            .maxBytes = g_cap.load(),
            .bodySink = [self](std::string_view piece, long long total) {
              return self->Take(piece, total);
            }};
  }

  bool Open() {
    // Set before the attempt, so that Take does not try a failed open again and Install can tell
    // it from a file that was never asked for.
    m_opened = true;
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  }

  bool Take(std::string_view piece, long long total) {
    if (!m_file.isOpen() && (m_opened || !Open())) return false;
    const auto size = static_cast<long long>(piece.size());
    if (m_file.write(piece.data(), size) != size) {
      // Remembered because the fetch only learns that the sink stopped; Install looks at this flag
      // before the status and so names the disk error.
      m_writeFailed = true;
      return false;
    }
    m_received += size;
    m_announced = total;
    // Rounded down: 3000000 of 8000000 bytes give 37. A total of 0 or less counts as unknown,
    // which also avoids dividing by zero.
    const int percent = total > 0 ? static_cast<int>(m_received * 100 / total) : -1;
    // With a known size a report goes out when the percent changes, otherwise after each further
    // kProgressStep bytes. The starting -2 matches no percent, so the first piece is reported.
    if (percent != m_shownPercent || (percent < 0 && m_received - m_shownAt >= kProgressStep)) {
      m_shownPercent = percent;
      m_shownAt = m_received;
      QString text = QString::fromStdString(m_name) + " list: " + Megabytes(m_received);
      if (total > 0) text += " of " + Megabytes(total);
      emit progress(percent, text + " MB");
    }
    return true;
  }

  void Finish(net::FetchResult result) override {
    const std::string problem = Install(result);
    if (!Aborted()) emit ended(m_source.list, QString::fromStdString(problem));
  }

  // Empty when the list was put in place.
  std::string Install(const net::FetchResult& result) {
    // A first download has no previous list to mention, so the sentence depends on the lookup file
    // being there.
    const std::string kept = QFile::exists(QString::fromStdString(m_indexPath))
                                 ? " The previous list stays in use."
                                 : "";
    // An empty list still gets its file, so that the check below refuses it.
    if (!m_opened && result.Ok() && !Open()) m_writeFailed = true;
    // The open that failed in Take. It is reported ahead of the status, which tells of the fetch
    // and not of the file.
    if (m_opened && !m_file.isOpen() && !m_writeFailed)
      return "The " + m_name + " list cannot be saved: " + m_file.errorString().toStdString() +
             "." + kept;
    // The list is kept as it was downloaded, and only the network could bring it back.
    std::string syncFailed;
    // QFile buffers its writes, so flush has to hand them to the system before fdatasync can put
    // them on disk, and handle() needs the file still open.
    if (result.Ok() && !m_writeFailed && m_file.flush() && ::fdatasync(m_file.handle()) != 0)
      syncFailed = std::strerror(errno);
    if (m_file.isOpen()) m_file.close();
    // Read after closing, since close writes out what is still buffered and can fail too.
    if (m_file.error() != QFileDevice::NoError) m_writeFailed = true;

    if (m_writeFailed || !syncFailed.empty())
      return "The " + m_name + " list cannot be saved: " +
             (m_writeFailed ? m_file.errorString().toStdString() : syncFailed) + "." + kept;
    switch (result.status) {
      case net::FetchStatus::Ok:
        if (result.httpCode == 200) break;
        return "The " + m_name + " list could not be downloaded: the server answered with HTTP " +
               "status " + std::to_string(result.httpCode) + ", not the list." + kept;
      case net::FetchStatus::HttpError:
      case net::FetchStatus::Denied:
      case net::FetchStatus::Redirect:
      case net::FetchStatus::ConsentPage:
      case net::FetchStatus::LoginPage:
      case net::FetchStatus::NetworkError:
      case net::FetchStatus::SinkStopped:
      case net::FetchStatus::Aborted:
        // The reason is already a whole sentence; the detail gets its full stop here.
        return "The " + m_name + " list could not be downloaded: " +
               (result.reason.empty() ? result.detail + "." : result.reason) + kept;
      case net::FetchStatus::TooLarge:
        // The shift turns bytes into megabytes: the default 536870912 gives 512.
        return "The " + m_name + " list was refused: it is larger than " +
               std::to_string(Request().maxBytes >> 20) + " MB." + kept;
    }
    // Without an announced size there is nothing to compare, and a list cut short is left for
    // InstallList to refuse.
    if (m_announced >= 0 && m_received != m_announced)
      return "The " + m_name + " list was refused: it arrived incomplete (" +
             std::to_string(m_received) + " of " + std::to_string(m_announced) + " bytes)." + kept;

    emit progress(-1, QString::fromStdString("Checking the " + m_name + " list"));
    std::string why;
    // The abort flag lets InstallList give up before anything is put in place. The empty text
    // returned then is not reported, because Finish stays silent after an abort.
    if (!InstallList(m_source, m_downloadPath, m_indexPath, QDateTime::currentMSecsSinceEpoch(),
                     why, &AbortFlag()))
      return Aborted() ? std::string() : "The " + m_name + " list was refused: " + why + "." + kept;
    m_installed = true;
    return {};
  }

  const ListSource m_source;
  const std::string m_name;
  const std::string m_downloadPath;
  const std::string m_indexPath;
  // Worker side while the job runs.
  QFile m_file;
  bool m_opened = false;
  bool m_writeFailed = false;
  bool m_installed = false;
  long long m_received = 0;
  long long m_announced = -1;
  long long m_shownAt = -kProgressStep;
  int m_shownPercent = -2;
};

TopListsUpdate::TopListsUpdate(std::string dataDir, QObject* parent)
    : QObject(parent),
      m_dataDir(std::move(dataDir)),
      m_sources{DefaultSource(TopList::Tranco), DefaultSource(TopList::Majestic)} {}

// A job may outlive this object on its worker, so it is told to stop.
TopListsUpdate::~TopListsUpdate() { Abort(); }

void TopListsUpdate::SetSources(std::vector<ListSource> sources) { m_sources = std::move(sources); }

void TopListsUpdate::Start() {
  if (m_running) return;
  m_running = true;
  m_next = 0;
  ++m_generation;
  if (std::shared_ptr<ListDownload> abandoned = m_abandoned.lock()) {
    const int generation = m_generation;
    // Start, Abort and Start again can leave two of these connections on one abandoned job; the
    // generation lets only the latest begin. Should this pointer be the last owner, the job dies
    // on leaving the block, after the connect, and the run still starts.
    connect(abandoned.get(), &QObject::destroyed, this, [this, generation] {
      if (m_running && generation == m_generation) StartNext();
    });
    return;
  }
  StartNext();
}

void TopListsUpdate::Abort() {
  if (!m_running) return;
  // There is no job while a run waits for an abandoned download. m_abandoned then keeps pointing
  // at that one, so the next Start waits for it too.
  if (m_job) {
    m_job->Abort();
    m_abandoned = m_job;
    m_job.reset();
  }
  m_running = false;
  ++m_generation;
}

void TopListsUpdate::StartNext() {
  if (m_next >= m_sources.size()) {
    // Cleared before the signal, so that a slot may call Start at once.
    m_running = false;
    emit finished();
    return;
  }
  // m_next moves on here whatever becomes of the job, so a list that fails does not keep the
  // following one from being fetched.
  auto job = std::make_shared<ListDownload>(m_sources[m_next++], m_dataDir);
  const int generation = m_generation;
  connect(
      job.get(), &ListDownload::progress, this,
      [this, generation](int percent, const QString& text) {
        if (generation == m_generation) emit progress(percent, text);
      },
      Qt::QueuedConnection);
  connect(
      job.get(), &ListDownload::ended, this,
      [this, generation](TopList list, const QString& problem) {
        if (generation != m_generation) return;
        // Let go before the signals, so that a slot calling Abort does not treat the ended job as
        // an abandoned one.
        m_job.reset();
        if (problem.isEmpty())
          emit installed(list);
        else
          emit failed(problem);
        // A slot above may have aborted or restarted the run.
        if (generation == m_generation) StartNext();
      },
      Qt::QueuedConnection);
  m_job = job;
  net::StartJob(job);
}

}  // namespace ts::toplists

#include "TopListsUpdate.moc"

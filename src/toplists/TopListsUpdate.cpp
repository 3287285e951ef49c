#include "toplists/TopListsUpdate.h"

#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/AppInfo.h"
#include "net/DownloadJob.h"
#include "net/NetTexts.h"

namespace ts::toplists {

namespace {

// Majestic's CSV is about 80 MB and Tranco's zip under 10 MB; far more is not the list.
constexpr long long kMaxDownloadBytes = 512LL * 1024 * 1024;
constexpr long long kProgressStep = 1024 * 1024;

QString Megabytes(long long bytes) { return QString::number(bytes / 1048576.0, 'f', 1); }

}  // namespace

// A run's reports, emitted on its worker and delivered to the update on the user-interface
// thread by queued connections: Qt copies each argument on the worker, so the update reads
// only its own copies.
class TopListsReports : public QObject {
  Q_OBJECT

 signals:
  void progress(int percent, const QString& text);
  void installed(ts::toplists::TopList list);
  void failed(const QString& message);
  void finished();
};

struct TopListsUpdate::Run {
  std::atomic<bool> aborted{false};
  std::mutex mutex;
  net::JobRef job;  // the running fetch, under mutex
  // Made on the user-interface thread and destroyed there too (StartJob hands the run back),
  // so its connections never end under a slot that is running.
  TopListsReports reports;
};

TopListsUpdate::TopListsUpdate(std::string dataDir, QObject* parent)
    : QObject(parent),
      m_dataDir(std::move(dataDir)),
      m_sources{DefaultSource(TopList::Tranco), DefaultSource(TopList::Majestic)} {}

TopListsUpdate::~TopListsUpdate() { abort(); }

void TopListsUpdate::setSources(std::vector<ListSource> sources) { m_sources = std::move(sources); }

bool TopListsUpdate::isRunning() const { return m_run != nullptr; }

void TopListsUpdate::start() {
  if (m_run) return;
  m_run = std::make_shared<Run>();
  const int generation = ++m_generation;
  const TopListsReports* reports = &m_run->reports;
  connect(
      reports, &TopListsReports::progress, this,
      [this, generation](int percent, const QString& text) {
        if (IsCurrent(generation)) emit progress(percent, text);
      },
      Qt::QueuedConnection);
  connect(
      reports, &TopListsReports::installed, this,
      [this, generation](TopList list) {
        if (IsCurrent(generation)) emit installed(list);
      },
      Qt::QueuedConnection);
  connect(
      reports, &TopListsReports::failed, this,
      [this, generation](const QString& message) {
        if (IsCurrent(generation)) emit failed(message);
      },
      Qt::QueuedConnection);
  connect(
      reports, &TopListsReports::finished, this,
      [this, generation] {
        if (!IsCurrent(generation)) return;
        m_run.reset();
        emit finished();
      },
      Qt::QueuedConnection);
  net::StartJob(m_run, [run = m_run.get(), dataDir = m_dataDir, sources = m_sources] {
    Work(*run, dataDir, sources);
  });
}

void TopListsUpdate::abort() {
  if (!m_run) return;
  m_run->aborted.store(true);
  {
    std::lock_guard<std::mutex> guard(m_run->mutex);
    if (m_run->job) m_run->job->RequestAbort();
  }
  m_run.reset();
}

void TopListsUpdate::Work(Run& run, const std::string& dataDir,
                          const std::vector<ListSource>& sources) {
  for (const ListSource& source : sources) {
    if (run.aborted.load()) return;
    std::string problem;
    const TopList list = source.list;
    if (UpdateList(run, dataDir, source, problem))
      emit run.reports.installed(list);
    else if (!problem.empty())
      emit run.reports.failed(QString::fromStdString(problem));
  }
  emit run.reports.finished();
}

bool TopListsUpdate::UpdateList(Run& run, const std::string& dataDir, const ListSource& source,
                                std::string& problem) {
  const std::string name = ListName(source.list);
  const std::string downloadPath = dataDir + DownloadFileName(source.list);
  const std::string indexPath = dataDir + IndexFileName(source.list);
  const std::string kept =
      QFile::exists(QString::fromStdString(indexPath)) ? " The previous list stays in use." : "";

  QFile file(QString::fromStdString(downloadPath));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    problem =
        "The " + name + " list cannot be saved: " + file.errorString().toStdString() + "." + kept;
    return false;
  }
  long long received = 0;
  long long announced = -1;
  long long shownAt = -kProgressStep;
  int shownPercent = -2;
  bool tooLarge = false;
  bool writeFailed = false;
  auto job = std::make_shared<net::DownloadJob>();
  job->url = source.url;
  job->requestHeaders = core::ProgramRequestHeaders();
  job->bodySink = [&](std::string_view piece, long long total) {
    if (run.aborted.load()) return false;
    const auto size = static_cast<long long>(piece.size());
    if (received + size > kMaxDownloadBytes) {
      tooLarge = true;
      return false;
    }
    if (file.write(piece.data(), size) != size) {
      writeFailed = true;
      return false;
    }
    received += size;
    announced = total;
    const int percent = total > 0 ? static_cast<int>(received * 100 / total) : -1;
    if (percent != shownPercent || (percent < 0 && received - shownAt >= kProgressStep)) {
      shownPercent = percent;
      shownAt = received;
      QString text = QString::fromStdString(name) + " list: " + Megabytes(received);
      if (total > 0) text += " of " + Megabytes(total);
      emit run.reports.progress(percent, text + " MB");
    }
    return true;
  };
  {
    std::lock_guard<std::mutex> guard(run.mutex);
    run.job = job;
    if (run.aborted.load()) job->RequestAbort();
  }
  job->Fetch();
  {
    std::lock_guard<std::mutex> guard(run.mutex);
    run.job.reset();
  }
  // The list is kept as it was downloaded, and only the network could bring it back.
  std::string syncFailed;
  if (!run.aborted.load() && !writeFailed && job->status == net::kDownloadComplete &&
      file.flush() && ::fdatasync(file.handle()) != 0)
    syncFailed = std::strerror(errno);
  file.close();
  if (file.error() != QFileDevice::NoError) writeFailed = true;

  // An empty reason: aborted, nothing to report.
  auto refuse = [&](const std::string& why) {
    problem = why.empty() ? why : why + kept;
    QFile::remove(QString::fromStdString(downloadPath));
    return false;
  };
  if (run.aborted.load()) return refuse({});
  if (writeFailed || !syncFailed.empty())
    return refuse("The " + name + " list cannot be saved: " +
                  (writeFailed ? file.errorString().toStdString() : syncFailed) + ".");
  if (tooLarge)
    return refuse("The " + name + " list was refused: it is larger than " +
                  std::to_string(kMaxDownloadBytes >> 20) + " MB.");
  if (job->status != net::kDownloadComplete || job->httpStatus != 200) {
    const std::string why = !job->failureReason.empty() ? job->failureReason : job->status + ".";
    return refuse("The " + name + " list could not be downloaded: " + why);
  }
  if (announced >= 0 && received != announced)
    return refuse("The " + name + " list was refused: it arrived incomplete (" +
                  std::to_string(received) + " of " + std::to_string(announced) + " bytes).");

  emit run.reports.progress(-1, QString::fromStdString("Checking the " + name + " list"));
  std::string why;
  if (!InstallList(source, downloadPath, indexPath, QDateTime::currentMSecsSinceEpoch(), why,
                   &run.aborted)) {
    if (run.aborted.load()) return refuse({});
    return refuse("The " + name + " list was refused: " + why + ".");
  }
  return true;
}

}  // namespace ts::toplists

#include "TopListsUpdate.moc"

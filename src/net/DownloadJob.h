#pragma once
// One fetch, shared by the page that starts it and the worker thread that runs it.
//
// The page creates the job, fills it, connects to its signals with itself as the context
// (queued: the job reports from the worker thread, and a page that is gone receives
// nothing) and starts a worker with StartJob. Abort sets the flag that Fetch watches; the
// page's slots also check it, so nothing of an aborted job is shown or stored.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ts::net {

class FetchOperation;
class DownloadJob;

// Status texts of the connection phases, by phase code.
inline constexpr int kStatusResolving = 10;
inline constexpr int kStatusResolved = 11;
inline constexpr int kStatusConnecting = 20;
inline constexpr int kStatusConnected = 21;
inline constexpr int kStatusSending = 30;
inline constexpr int kStatusSent = 31;
inline constexpr int kStatusReceiving = 40;
inline constexpr int kStatusReceived = 41;
inline constexpr int kStatusClosing = 50;
inline constexpr int kStatusClosed = 51;

// The session of one Fetch call: reports the connection phases through its job.
class DownloadSession {
 public:
  DownloadSession(DownloadJob& job, std::string statusPrefix);
  // Called for every connection phase; reports the phase text unless silent.
  void OnStatusCallback(int code);

  std::atomic<bool> silent{false};
  std::string statusText;
  std::string statusPrefix;

 private:
  DownloadJob& m_job;
};

class DownloadJob : public QObject {
  Q_OBJECT

 public:
  DownloadJob() = default;

  // Downloads url into content; status ends "Download complete" on success, otherwise says
  // what failed. Returns 0, 1 (access denied) or 2. Runs on the worker thread.
  int Fetch();

  // Any thread: sets abort and silences a running session; Fetch then ends its transfer at
  // once.
  void RequestAbort();
  bool Aborted() const { return abort.load(); }
  // Worker side: a status text for the page (emits statusText, and statusTextsWaiting when
  // it is the first since the page last took them).
  void ReportStatus(const std::string& text);
  // User-interface thread: the texts reported since the last call, shortened to the first and
  // the latest of them. A page shows at most one text per interval, always the latest, so it
  // need not be sent every text a fetch reports (one per 512-byte piece).
  std::vector<std::string> TakeStatusTexts();

  std::atomic<bool> abort{false};
  std::string status;
  std::string content;
  std::string url;
  std::string keyword;
  // Header lines sent instead of the engines' fixed block ("Accept" and their browser's
  // "User-Agent"); empty: that block. Set by the callers of today's services.
  std::vector<std::string> requestHeaders;
  int byteLimit = 0;           // 0: read to the end
  std::string progressFormat;  // empty: "%d bytes transferred"
  // Of the answer the fetch ended with: its status code (0 when none came) and the lines of
  // its head, status line first, without line ends.
  long httpStatus = 0;
  std::vector<std::string> responseHeaders;
  // Why the page did not come, as a sentence for the user: a network failure, or an answer
  // with an error status (then status may still read "Download complete"). Empty otherwise.
  std::string failureReason;
  // When set, the body goes here piece by piece, unchanged (zero bytes too), instead of into
  // content, and the 32 MB cap is the sink's to keep; announced is the Content-Length, -1
  // when the server sent none. Returning false ends the transfer as failed.
  std::function<bool(std::string_view piece, long long announced)> bodySink;

 signals:
  // A phase or progress text, from the worker thread.
  void statusText(const QString& text);
  // From the worker thread: texts wait for TakeStatusTexts. Sent once until they are taken.
  void statusTextsWaiting();

 private:
  friend class FetchOperation;
  mutable std::mutex m_lock;
  DownloadSession* m_session = nullptr;  // present only while Fetch runs; under m_lock
  std::mutex m_textsLock;
  std::size_t m_textsWaiting = 0;  // under m_textsLock, as the two texts
  std::string m_firstText;
  std::string m_latestText;
};

using JobRef = std::shared_ptr<DownloadJob>;

// Starts fn on a new detached worker thread. The program waits (briefly) at exit for the
// workers still running; see WaitForWorkers.
void StartWorker(std::function<void()> fn);
// Runs work (which uses the job) on a new worker thread. When it ends the worker hands its
// reference to the job back to the user-interface thread, so a job and its connections are
// always destroyed there, never under a slot that is running. The job is whatever owns the
// objects the work reports through: a DownloadJob or a run of several.
void StartJob(std::shared_ptr<void> job, std::function<void()> work);
// Drops the references the ended workers handed back. User-interface thread; StartJob asks
// for it through the event loop.
void ReleaseEndedJobs();
// Number of workers still running.
int RunningWorkers();
// At program end: cuts running transfers short and waits up to timeoutMs for the workers.
// True when none is left.
bool WaitForWorkers(int timeoutMs);

}  // namespace ts::net

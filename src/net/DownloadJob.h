#pragma once
// One fetch shared by a page and its worker thread.
//
// The page creates the job, fills it and starts a worker with StartWorker; from then on the
// worker owns it. The page keeps a JobRef in its slot only to ask for an abort. Because the
// slot and the worker share the record, the page can never write into freed memory; the
// job's lock serialises the page's abort with the worker's release and with Fetch's
// creation and deletion of the session, so an abort either reaches a live fetch or finds
// that the job has ended.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Window.h"

namespace ts {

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

inline constexpr const char* kDownloadComplete = "Download complete";

// The session of one Fetch call: reports connection phases to the page.
class CDownloadSession {
public:
  CDownloadSession(HWnd statusWindow, std::string statusPrefix);
  // Called for every connection phase; sends the phase text unless silent.
  void OnStatusCallback(int code);

  std::atomic<bool> silent{false};
  std::string statusText;
  HWnd statusWindow;
  std::string statusPrefix;
};

// Thrown inside Fetch for access and redirect failures; code 1 access denied, 2 otherwise.
struct CUpdateException {
  int code;
};

class DownloadJob {
public:
  DownloadJob() = default;
  DownloadJob(const DownloadJob&) = delete;
  DownloadJob& operator=(const DownloadJob&) = delete;

  // Downloads url into content; status ends "Download complete" on success, otherwise says
  // what failed. Returns 0, 1 (access denied) or 2. Runs on the worker thread.
  int Fetch();

  // Page side (user-interface thread): sets abort and silences a running session; after the
  // worker has released the job it only marks the job withdrawn.
  void RequestAbort();
  // Worker side: the job is finished with; after this no one uses it but to read flags.
  void Release();
  bool Released() const;

  // Fields of the record.
  std::atomic<bool> abort{false};
  // Set by every RequestAbort, also one that comes after the release: a worker that has
  // released its job sends its results with SendMessageUnless(withdrawn, ...), so an Abort
  // the page handles before them still stops them.
  std::atomic<bool> withdrawn{false};
  std::string status;
  std::string content;
  std::string url;
  std::string keyword;
  HWnd page;
  int byteLimit = 0;           // 0: read to the end
  std::string progressFormat;  // empty: "%d bytes transferred"
  // When set, the body goes here piece by piece, unchanged (zero bytes too), instead of into
  // content, and the 32 MB cap is the sink's to keep; announced is the Content-Length, -1
  // when the server sent none. Returning false ends the transfer as failed.
  std::function<bool(std::string_view piece, long long announced)> bodySink;

  void SetUrl(std::string value) { url = std::move(value); }
  void SetKeyword(std::string value) { keyword = std::move(value); }
  void SetProgressFormat(std::string value) { progressFormat = std::move(value); }
  std::string GetUrl() const { return url; }
  std::string GetKeyword() const { return keyword; }
  std::string GetProgressFormat() const { return progressFormat; }
  std::string GetContent() const { return content; }
  std::string GetStatus() const { return status; }

private:
  friend class FetchOperation;
  mutable std::mutex lock_;
  CDownloadSession* session_ = nullptr;  // present only while Fetch runs; under lock_
  bool released_ = false;
};

using JobRef = std::shared_ptr<DownloadJob>;

// Starts fn on a new detached worker thread. The program waits (briefly) at exit for the
// workers still running; see WaitForWorkers.
void StartWorker(std::function<void()> fn);
// Number of workers still running.
int RunningWorkers();
// At program end: cuts running transfers short and waits up to timeoutMs for the workers.
// True when none is left.
bool WaitForWorkers(int timeoutMs);

}  // namespace ts

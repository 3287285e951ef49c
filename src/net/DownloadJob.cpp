#include "net/DownloadJob.h"

namespace ts {

void DownloadJob::RequestAbort() {
  withdrawn.store(true);
  std::lock_guard<std::mutex> guard(lock_);
  // A released job has ended; nothing may write into it any more.
  if (released_) return;
  abort.store(true);
  if (session_) session_->silent.store(true);
}

void DownloadJob::Release() {
  std::lock_guard<std::mutex> guard(lock_);
  released_ = true;
}

bool DownloadJob::Released() const {
  std::lock_guard<std::mutex> guard(lock_);
  return released_;
}

}  // namespace ts

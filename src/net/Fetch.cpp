#include "net/Fetch.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "net/CurlLibrary.h"
#include "net/DownloadJob.h"
#include "net/NetTexts.h"
#include "net/Workers.h"
#include "core/Text.h"

namespace ts {

using namespace net;

namespace {

constexpr int kDefaultConnectMs = 60000;
constexpr int kDefaultStallSeconds = 60;
std::atomic<int> g_connectMs{kDefaultConnectMs};
std::atomic<int> g_stallSeconds{kDefaultStallSeconds};

bool MustEncode(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
}

enum class RedirectTarget { Ok, Unparseable, NotHttp };

// Resolves the Location value against the address that was asked for.
RedirectTarget ResolveRedirect(const net::CurlApi& curl, const std::string& base,
                               std::string_view location, std::string& target) {
  const std::string value = EncodeAddress(TrimRight(location));
  if (value.empty()) return RedirectTarget::Unparseable;
  std::unique_ptr<CURLU, decltype(curl.url_cleanup)> url(curl.url(), curl.url_cleanup);
  if (!url) return RedirectTarget::Unparseable;
  const unsigned flags = CURLU_NON_SUPPORT_SCHEME;
  curl.url_set(url.get(), CURLUPART_URL, base.c_str(), flags);
  if (curl.url_set(url.get(), CURLUPART_URL, value.c_str(), flags) != CURLUE_OK)
    return RedirectTarget::Unparseable;
  char* scheme = nullptr;
  char* full = nullptr;
  RedirectTarget result = RedirectTarget::Unparseable;
  if (curl.url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl.url_get(url.get(), CURLUPART_URL, &full, 0) == CURLUE_OK) {
    result = std::strcmp(scheme, "http") == 0 ? RedirectTarget::Ok : RedirectTarget::NotHttp;
    target = full;
  }
  curl.free(scheme);
  curl.free(full);
  return result;
}

// The value of the first "Location: " header line, if there is one.
bool FindLocation(std::string_view rawHeaders, std::string_view& value) {
  std::size_t at = 0;
  while ((at = Find(rawHeaders, net::kLocationHeader, at)) != std::string_view::npos) {
    if (at > 0 && rawHeaders[at - 1] == '\n') {
      const std::size_t begin = at + net::kLocationHeader.size();
      std::size_t end = rawHeaders.find_first_of("\r\n", begin);
      if (end == std::string_view::npos) end = rawHeaders.size();
      value = rawHeaders.substr(begin, end - begin);
      return true;
    }
    ++at;
  }
  return false;
}

long StatusCodeOf(std::string_view statusLine) {
  const std::size_t blank = statusLine.find(' ');
  return blank == std::string_view::npos ? 0 : ReadLeadingInt(statusLine.substr(blank + 1));
}

}  // namespace

std::string EncodeAddress(std::string_view address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(address.size());
  for (char ch : address) {
    const auto c = static_cast<unsigned char>(ch);
    if (MustEncode(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string StatusPrefixOf(std::string_view progressFormat) {
  const std::size_t colon = progressFormat.find(':');
  if (colon == std::string_view::npos) return std::string(progressFormat);
  return std::string(progressFormat.substr(0, std::min(colon + 2, progressFormat.size())));
}

void SetFetchTimeoutsForTesting(int connectMs, int stallSeconds) {
  g_connectMs.store(connectMs);
  g_stallSeconds.store(stallSeconds);
}

void ResetFetchTimeouts() { SetFetchTimeoutsForTesting(kDefaultConnectMs, kDefaultStallSeconds); }

net::DownloadSession::DownloadSession(DownloadJob& job, std::string statusPrefix)
    : statusPrefix(std::move(statusPrefix)), m_job(job) {}

void net::DownloadSession::OnStatusCallback(int code) {
  const std::string_view text = net::PhaseText(code);
  if (!text.empty()) statusText = text;
  if (!silent.load()) {
    if (!statusPrefix.empty()) statusText = statusPrefix + statusText;
    m_job.ReportStatus(statusText);
  }
  statusText += "\r\n";
}

// One call of DownloadJob::Fetch: one easy handle, at most two requests on it.
class FetchOperation {
public:
  explicit FetchOperation(DownloadJob& job) : job_(job) {}
  ~FetchOperation();
  int Run();

private:
  enum class Stop { None, Limit, TooLarge, Redirect, Denied, BadStatus };

  bool Open();
  CURLcode Perform(const std::string& url);
  int Fail(std::string_view text, int code);
  int Complete();
  std::string ErrorText(CURLcode res) const;
  void Phase(int code) { session_->OnStatusCallback(code); }
  void ReportPendingCloses();
  void CloseHandle();
  template <typename Value>
  void Set(CURLoption option, Value value) {
    api_->easy_setopt(curl_, option, value);
  }

  size_t OnHeader(std::string_view line);
  size_t OnWrite(const char* data, size_t size);
  void TakePiece(const char* data, size_t size);
  void ReserveContent();
  void OnClose();

  static int ResolverStart(void*, void*, void* self);
  static curl_socket_t OpenSocket(void* self, curlsocktype, curl_sockaddr* address);
  static int CloseSocket(void* self, curl_socket_t fd);
  static int Prereq(void* self, char*, char*, int, int);
  static int Debug(CURL*, curl_infotype type, char*, size_t, void* self);
  static size_t Header(char* data, size_t size, size_t count, void* self);
  static size_t Write(char* data, size_t size, size_t count, void* self);
  static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  DownloadJob& job_;
  const net::CurlApi* api_ = nullptr;
  std::unique_ptr<DownloadSession> session_;
  CURL* curl_ = nullptr;
  curl_slist* headers_ = nullptr;
  char error_[CURL_ERROR_SIZE] = {};
  int generation_ = 0;
  std::string format_;
  std::string progress_;
  std::string rawHeaders_;
  long code_ = 0;
  bool inHeaders_ = false;
  bool redirected_ = false;
  bool body_ = false;
  int pendingCloses_ = 0;
  std::size_t total_ = 0;
  Stop stop_ = Stop::None;
};

FetchOperation::~FetchOperation() {
  CloseHandle();
  std::unique_ptr<DownloadSession> session;
  {
    std::lock_guard<std::mutex> guard(job_.m_lock);
    job_.m_session = nullptr;
    session = std::move(session_);
  }
}

void FetchOperation::CloseHandle() {
  if (curl_) api_->easy_cleanup(curl_);
  curl_ = nullptr;
  if (headers_) api_->slist_free_all(headers_);
  headers_ = nullptr;
}

bool FetchOperation::Open() {
  {
    std::lock_guard<std::mutex> guard(job_.m_lock);
    session_ = std::make_unique<DownloadSession>(job_, StatusPrefixOf(job_.progressFormat));
    // An abort that came before the session existed silences it all the same.
    session_->silent.store(job_.abort.load());
    job_.m_session = session_.get();
  }
  generation_ = net::TransferGeneration();
  format_ = job_.progressFormat.empty() ? std::string(net::kDefaultProgressFormat)
                                        : job_.progressFormat;
  curl_ = api_->easy_init();
  if (!curl_) return false;
  headers_ = api_->slist_append(headers_, std::string(net::kHeaderAccept).c_str());
  headers_ = api_->slist_append(headers_, std::string(net::kHeaderUserAgent).c_str());
  if (!headers_) return false;

  Set(CURLOPT_NOSIGNAL, 1L);
  Set(CURLOPT_PROTOCOLS_STR, "http,https");
  Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  Set(CURLOPT_HTTPGET, 1L);
  Set(CURLOPT_FOLLOWLOCATION, 0L);
  Set(CURLOPT_HTTPHEADER, headers_);
  Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(g_connectMs.load()));
  Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(g_stallSeconds.load()));
  Set(CURLOPT_ERRORBUFFER, error_);
  // Fewer, larger reads, as the curl tool does; Fetch cuts them into pieces itself.
  Set(CURLOPT_BUFFERSIZE, net::kReceiveBufferSize);

  Set(CURLOPT_RESOLVER_START_FUNCTION, &FetchOperation::ResolverStart);
  Set(CURLOPT_RESOLVER_START_DATA, this);
  Set(CURLOPT_OPENSOCKETFUNCTION, &FetchOperation::OpenSocket);
  Set(CURLOPT_OPENSOCKETDATA, this);
  Set(CURLOPT_CLOSESOCKETFUNCTION, &FetchOperation::CloseSocket);
  Set(CURLOPT_CLOSESOCKETDATA, this);
  Set(CURLOPT_PREREQFUNCTION, &FetchOperation::Prereq);
  Set(CURLOPT_PREREQDATA, this);
  // The request-sent phase is known only to the debug callback.
  Set(CURLOPT_VERBOSE, 1L);
  Set(CURLOPT_DEBUGFUNCTION, &FetchOperation::Debug);
  Set(CURLOPT_DEBUGDATA, this);
  Set(CURLOPT_HEADERFUNCTION, &FetchOperation::Header);
  Set(CURLOPT_HEADERDATA, this);
  Set(CURLOPT_WRITEFUNCTION, &FetchOperation::Write);
  Set(CURLOPT_WRITEDATA, this);
  Set(CURLOPT_NOPROGRESS, 0L);
  Set(CURLOPT_XFERINFOFUNCTION, &FetchOperation::Progress);
  Set(CURLOPT_XFERINFODATA, this);
  return true;
}

CURLcode FetchOperation::Perform(const std::string& url) {
  rawHeaders_.clear();
  code_ = 0;
  inHeaders_ = false;
  stop_ = Stop::None;
  error_[0] = '\0';
  Set(CURLOPT_URL, url.c_str());
  return api_->easy_perform(curl_);
}

int FetchOperation::Run() {
  job_.content.clear();
  // The first download loads libcurl, unless the program's start has already done so.
  api_ = net::Curl().Get();
  if (!api_) return Fail(net::Curl().Error(), 2);
  if (!Open()) return Fail(api_->easy_strerror(CURLE_OUT_OF_MEMORY), 2);
  const std::string address = EncodeAddress(job_.url);
  CURLcode res = Perform(address);
  if (stop_ == Stop::Denied) return Fail(net::kAccessDenied, 1);
  if (stop_ == Stop::Redirect) {
    std::string_view location;
    if (!FindLocation(rawHeaders_, location)) return Fail(net::kNoLocation, 2);
    std::string target;
    switch (ResolveRedirect(*api_, address, location, target)) {
      case RedirectTarget::Unparseable: return Fail(net::kBadRedirectUrl, 2);
      case RedirectTarget::NotHttp: return Fail(net::kRedirectNotHttp, 2);
      case RedirectTarget::Ok: break;
    }
    redirected_ = true;
    res = Perform(target);
    if (stop_ == Stop::BadStatus) return Fail(net::kBadStatusCode, 2);
  }
  if (stop_ == Stop::TooLarge) return Fail(net::kTooLarge, 2);
  if (res != CURLE_OK && stop_ != Stop::Limit) return Fail(ErrorText(res), 2);
  return Complete();
}

int FetchOperation::Complete() {
  {
    // Under the lock, so that an abort arriving now keeps the session silent.
    std::lock_guard<std::mutex> guard(job_.m_lock);
    if (!job_.abort.load()) session_->silent.store(false);
  }
  // Closing the handle closes a connection the server kept alive; its phases count too.
  CloseHandle();
  ReportPendingCloses();
  job_.status = kDownloadComplete;
  return 0;
}

int FetchOperation::Fail(std::string_view text, int code) {
  job_.status = std::string(text);
  ReportPendingCloses();
  return code;
}

std::string FetchOperation::ErrorText(CURLcode res) const {
  std::string text = error_[0] != '\0' ? std::string(error_) : api_->easy_strerror(res);
  if (text.size() > net::kMaxErrorText) text.resize(net::kMaxErrorText);
  return text;
}

void FetchOperation::ReportPendingCloses() {
  for (; pendingCloses_ > 0; --pendingCloses_) {
    Phase(kStatusClosing);
    Phase(kStatusClosed);
  }
}

size_t FetchOperation::OnHeader(std::string_view line) {
  if (body_) return line.size();  // trailers of a chunked body
  if (!inHeaders_) {
    if (!line.starts_with("HTTP/")) return line.size();
    inHeaders_ = true;
    rawHeaders_.clear();
    code_ = StatusCodeOf(line);
    Phase(kStatusReceiving);
  }
  rawHeaders_.append(line);
  if (line != "\r\n" && line != "\n") return line.size();
  inHeaders_ = false;
  if (code_ >= 100 && code_ < 200) return line.size();  // the real response follows
  Phase(kStatusReceived);
  if (redirected_) {
    if (code_ != 200) stop_ = Stop::BadStatus;
  } else if (code_ == 401) {
    stop_ = Stop::Denied;
  } else if (code_ >= 301 && code_ <= 303) {
    stop_ = Stop::Redirect;
  }
  if (stop_ != Stop::None) return 0;  // ends the transfer before its body
  job_.content.clear();
  ReserveContent();
  session_->silent.store(true);
  body_ = true;
  return line.size();
}

size_t FetchOperation::OnWrite(const char* data, size_t size) {
  if (!body_ || stop_ != Stop::None) return 0;
  for (size_t at = 0; at < size; at += net::kPieceSize) {
    TakePiece(data + at, std::min(net::kPieceSize, size - at));
    if (stop_ != Stop::None) return 0;
  }
  return size;
}

void FetchOperation::TakePiece(const char* data, size_t size) {
  const void* zero = std::memchr(data, '\0', size);
  job_.content.append(data, zero ? static_cast<const char*>(zero) - data : size);
  total_ += size;
  if (!job_.abort.load()) {
    progress_ = FormatInt(format_, static_cast<long long>(total_));
    job_.ReportStatus(progress_);
  }
  if (job_.byteLimit != 0) {
    if (static_cast<long long>(total_) > job_.byteLimit) stop_ = Stop::Limit;
  } else if (total_ > net::kMaxContentBytes) {
    stop_ = Stop::TooLarge;
  }
}

void FetchOperation::ReserveContent() {
  curl_off_t announced = -1;
  if (api_->easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK ||
      announced <= 0)
    return;
  // Never more than the job can keep, whatever the server announces.
  const std::size_t most =
      (job_.byteLimit > 0 ? static_cast<std::size_t>(job_.byteLimit) : net::kMaxContentBytes) +
      net::kPieceSize;
  job_.content.reserve(std::min(static_cast<std::size_t>(announced), most));
}

void FetchOperation::OnClose() {
  // While the body flows the session is silent; the close is reported once reading is done.
  if (body_) {
    ++pendingCloses_;
    return;
  }
  Phase(kStatusClosing);
  Phase(kStatusClosed);
}

int FetchOperation::ResolverStart(void*, void*, void* self) {
  static_cast<FetchOperation*>(self)->Phase(kStatusResolving);
  return 0;
}

curl_socket_t FetchOperation::OpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
  auto* op = static_cast<FetchOperation*>(self);
  op->Phase(kStatusResolved);
  op->Phase(kStatusConnecting);
  const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int FetchOperation::CloseSocket(void* self, curl_socket_t fd) {
  const int result = ::close(fd);
  static_cast<FetchOperation*>(self)->OnClose();
  return result;
}

int FetchOperation::Prereq(void* self, char*, char*, int, int) {
  auto* op = static_cast<FetchOperation*>(self);
  op->Phase(kStatusConnected);
  op->Phase(kStatusSending);
  return CURL_PREREQFUNC_OK;
}

int FetchOperation::Debug(CURL*, curl_infotype type, char*, size_t, void* self) {
  if (type == CURLINFO_HEADER_OUT) static_cast<FetchOperation*>(self)->Phase(kStatusSent);
  return 0;
}

size_t FetchOperation::Header(char* data, size_t size, size_t count, void* self) {
  return static_cast<FetchOperation*>(self)->OnHeader(std::string_view(data, size * count));
}

size_t FetchOperation::Write(char* data, size_t size, size_t count, void* self) {
  return static_cast<FetchOperation*>(self)->OnWrite(data, size * count);
}

int FetchOperation::Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Non-zero cuts the transfer short: the program is ending.
  return net::TransferCutShort(static_cast<FetchOperation*>(self)->generation_) ? 1 : 0;
}

int net::DownloadJob::Fetch() { return FetchOperation(*this).Run(); }

}  // namespace ts

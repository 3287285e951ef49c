#include "net/Fetch.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Text.h"
#include "net/DownloadJob.h"
#include "net/NetTexts.h"
#include "net/Workers.h"

namespace ts::net {

namespace {

constexpr int kDefaultConnectMs = 60000;
constexpr int kDefaultStallSeconds = 60;
constexpr int kWaitMs = 20;
std::atomic<int> g_connectMs{kDefaultConnectMs};
std::atomic<int> g_stallSeconds{kDefaultStallSeconds};

bool MustEncode(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
}

// A part of an address (CURLUPART_SCHEME, CURLUPART_HOST, ...), lower case; empty when the
// address cannot be parsed.
std::string PartOf(const std::string& url, CURLUPart part) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  char* value = nullptr;
  if (!parsed ||
      curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
          CURLUE_OK ||
      curl_url_get(parsed.get(), part, &value, 0) != CURLUE_OK)
    return {};
  std::string result = core::ToLower(value);
  curl_free(value);
  return result;
}

// Resolves the Location value against the address that was asked for; false when the result
// is no address.
bool ResolveRedirect(const std::string& base, std::string_view location, std::string& target) {
  const std::string value = EncodeAddress(core::TrimRight(location));
  if (value.empty()) return false;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url) return false;
  const unsigned flags = CURLU_NON_SUPPORT_SCHEME;
  curl_url_set(url.get(), CURLUPART_URL, base.c_str(), flags);
  char* full = nullptr;
  if (curl_url_set(url.get(), CURLUPART_URL, value.c_str(), flags) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_URL, &full, 0) != CURLUE_OK)
    return false;
  target = full;
  curl_free(full);
  return true;
}

Failure FailureOf(CURLcode res) {
  switch (res) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return Failure::Resolve;
    case CURLE_COULDNT_CONNECT: return Failure::Connect;
    case CURLE_PROXY: return Failure::Proxy;
    case CURLE_OPERATION_TIMEDOUT: return Failure::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION: return Failure::Certificate;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED: return Failure::Secure;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return Failure::Lost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_TOO_MANY_REDIRECTS: return Failure::BadAnswer;
    default: return Failure::Other;
  }
}

// The value of the first header line called name (in any case), trimmed.
std::string HeaderValue(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines) {
    if (line.size() > name.size() && line[name.size()] == ':' &&
        core::EqualsNoCase(std::string_view(line).substr(0, name.size()), name))
      return core::Trim(std::string_view(line).substr(name.size() + 1));
  }
  return {};
}

// The value of the first header line that starts "Location: " (exactly so), if any.
bool FindLocation(const std::vector<std::string>& lines, std::string_view& value) {
  for (const std::string& line : lines) {
    if (!line.starts_with(kLocationHeader)) continue;
    value = std::string_view(line).substr(kLocationHeader.size());
    value = value.substr(0, value.find('\r'));
    return true;
  }
  return false;
}

long StatusCodeOf(std::string_view statusLine) {
  const std::size_t blank = statusLine.find(' ');
  return blank == std::string_view::npos ? 0 : core::ReadLeadingInt(statusLine.substr(blank + 1));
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

DownloadSession::DownloadSession(DownloadJob& job, std::string statusPrefix)
    : statusPrefix(std::move(statusPrefix)), m_job(job) {}

void DownloadSession::OnStatusCallback(int code) {
  const std::string_view text = PhaseText(code);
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
  enum class Stop { None, Limit, TooLarge, Redirect, Denied, BadStatus, SinkStopped };

  bool Open();
  CURLcode Perform(const std::string& url);
  // The page has aborted the job, or the program is ending.
  bool Cancelled() const;
  int Fail(std::string_view text, int code, Failure failure);
  int Complete();
  std::string ErrorText(CURLcode res) const;
  Failure FailureFor(CURLcode res) const;
  void SetReason(Failure failure);
  void Phase(int code) { session_->OnStatusCallback(code); }
  void ReportPendingCloses();
  void CloseHandle();
  template <typename Value>
  void Set(CURLoption option, Value value) {
    curl_easy_setopt(curl_, option, value);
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
  std::unique_ptr<DownloadSession> session_;
  CURLM* multi_ = nullptr;  // holds the connection between a redirect and its target
  CURL* curl_ = nullptr;
  curl_slist* headers_ = nullptr;
  char error_[CURL_ERROR_SIZE] = {};
  int generation_ = 0;
  std::string format_;
  std::string progress_;
  std::string url_;  // of the request running
  long code_ = 0;
  bool inHeaders_ = false;
  bool redirected_ = false;
  bool body_ = false;
  int pendingCloses_ = 0;
  std::size_t total_ = 0;
  long long announced_ = -1;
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
  if (curl_) curl_easy_cleanup(curl_);
  curl_ = nullptr;
  if (multi_) curl_multi_cleanup(multi_);
  multi_ = nullptr;
  if (headers_) curl_slist_free_all(headers_);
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
  generation_ = TransferGeneration();
  format_ = job_.progressFormat.empty() ? std::string(kDefaultProgressFormat) : job_.progressFormat;
  multi_ = curl_multi_init();
  curl_ = curl_easy_init();
  if (!multi_ || !curl_) return false;
  headers_ = curl_slist_append(headers_, std::string(kHeaderAccept).c_str());
  headers_ = curl_slist_append(headers_, std::string(kHeaderUserAgent).c_str());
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
  // Certificates are always checked. SSL_CERT_FILE and SSL_CERT_DIR each take the place of
  // the system's file or folder of trusted certificates, as in OpenSSL programs.
  Set(CURLOPT_SSL_VERIFYPEER, 1L);
  Set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) Set(CURLOPT_CAINFO, file);
  if (const char* dir = std::getenv("SSL_CERT_DIR"); dir && *dir) Set(CURLOPT_CAPATH, dir);
  // Fewer, larger reads, as the curl tool does; Fetch cuts them into pieces itself.
  Set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);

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
  url_ = url;
  code_ = 0;
  job_.httpStatus = 0;
  job_.responseHeaders.clear();
  inHeaders_ = false;
  stop_ = Stop::None;
  error_[0] = '\0';
  Set(CURLOPT_URL, url.c_str());
  if (curl_multi_add_handle(multi_, curl_) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  // libcurl's own wait may last a second when nothing arrives; this one is short, so that an
  // abort ends the transfer at once whatever the server does.
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  int running = 1;
  while (running > 0 && !Cancelled()) {
    if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
    if (running > 0) curl_multi_poll(multi_, nullptr, 0, kWaitMs, nullptr);
  }
  int left = 0;
  if (const CURLMsg* message = curl_multi_info_read(multi_, &left);
      message && message->msg == CURLMSG_DONE)
    result = message->data.result;
  curl_multi_remove_handle(multi_, curl_);
  return result;
}

bool FetchOperation::Cancelled() const {
  return job_.abort.load() || TransferCutShort(generation_);
}

int FetchOperation::Run() {
  job_.content.clear();
  job_.failureReason.clear();
  if (!Open()) return Fail(curl_easy_strerror(CURLE_OUT_OF_MEMORY), 2, Failure::Other);
  const std::string address = EncodeAddress(job_.url);
  CURLcode res = Perform(address);
  if (Cancelled()) return Fail(kAborted, 2, Failure::None);
  if (stop_ == Stop::Denied) return Fail(kAccessDenied, 1, Failure::Denied);
  if (stop_ == Stop::Redirect) {
    std::string_view location;
    if (!FindLocation(job_.responseHeaders, location))
      return Fail(kNoLocation, 2, Failure::Redirect);
    std::string target;
    if (!ResolveRedirect(address, location, target))
      return Fail(kBadRedirectUrl, 2, Failure::Redirect);
    // A redirect keeps to the scheme the fetch began with: a secure fetch is never
    // continued in the clear.
    const std::string scheme = PartOf(address, CURLUPART_SCHEME);
    if (PartOf(target, CURLUPART_SCHEME) != scheme)
      return Fail(scheme == "https" ? kRedirectNotHttps : kRedirectNotHttp, 2, Failure::Redirect);
    redirected_ = true;
    res = Perform(target);
    if (Cancelled()) return Fail(kAborted, 2, Failure::None);
    if (stop_ == Stop::BadStatus)
      return Fail(kBadStatusCode, 2, code_ >= 400 ? Failure::ErrorStatus : Failure::Redirect);
  }
  if (stop_ == Stop::TooLarge) return Fail(kTooLarge, 2, Failure::TooLarge);
  if (stop_ == Stop::SinkStopped) return Fail(kSinkStopped, 2, Failure::Other);
  if (res != CURLE_OK && stop_ != Stop::Limit) return Fail(ErrorText(res), 2, FailureFor(res));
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
  // Decoded once, here: from now on every page is UTF-8.
  job_.content = DecodePage(job_.content, HeaderValue(job_.responseHeaders, "Content-Type"),
                            stop_ == Stop::Limit);
  job_.status = kDownloadComplete;
  if (job_.httpStatus >= 400) SetReason(Failure::ErrorStatus);
  return 0;
}

int FetchOperation::Fail(std::string_view text, int code, Failure failure) {
  job_.status = std::string(text);
  SetReason(failure);
  ReportPendingCloses();
  return code;
}

Failure FetchOperation::FailureFor(CURLcode res) const {
  // libcurl reports a proxy that refused the tunnel as a failed read.
  long tunnelStatus = 0;
  curl_easy_getinfo(curl_, CURLINFO_HTTP_CONNECTCODE, &tunnelStatus);
  return tunnelStatus >= 300 ? Failure::Proxy : FailureOf(res);
}

void FetchOperation::SetReason(Failure failure) {
  const std::string_view text = FailureText(failure);
  job_.failureReason =
      failure == Failure::ErrorStatus ? core::FormatInt(text, job_.httpStatus) : std::string(text);
}

std::string FetchOperation::ErrorText(CURLcode res) const {
  if (res == CURLE_PEER_FAILED_VERIFICATION)
    return core::FormatString(kCertificateNotVerified, PartOf(url_, CURLUPART_HOST));
  std::string text = error_[0] != '\0' ? std::string(error_) : curl_easy_strerror(res);
  if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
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
    job_.responseHeaders.clear();
    code_ = StatusCodeOf(line);
    Phase(kStatusReceiving);
  }
  std::string_view text = line;
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  if (!text.empty()) {
    job_.responseHeaders.emplace_back(text);
    return line.size();
  }
  inHeaders_ = false;
  if (code_ >= 100 && code_ < 200) return line.size();  // the real response follows
  job_.httpStatus = code_;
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
  for (size_t at = 0; at < size; at += kPieceSize) {
    TakePiece(data + at, std::min(kPieceSize, size - at));
    if (stop_ != Stop::None) return 0;
  }
  return size;
}

void FetchOperation::TakePiece(const char* data, size_t size) {
  if (job_.bodySink) {
    if (!job_.bodySink(std::string_view(data, size), announced_)) stop_ = Stop::SinkStopped;
  } else {
    const void* zero = std::memchr(data, '\0', size);
    job_.content.append(data, zero ? static_cast<const char*>(zero) - data : size);
  }
  total_ += size;
  if (!job_.abort.load()) {
    progress_ = core::FormatInt(format_, static_cast<long long>(total_));
    job_.ReportStatus(progress_);
  }
  if (job_.byteLimit != 0) {
    if (static_cast<long long>(total_) > job_.byteLimit) stop_ = Stop::Limit;
  } else if (!job_.bodySink && total_ > kMaxContentBytes) {
    stop_ = Stop::TooLarge;
  }
}

void FetchOperation::ReserveContent() {
  curl_off_t announced = -1;
  announced_ = -1;
  if (curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK ||
      announced < 0)
    return;
  announced_ = announced;
  if (announced == 0 || job_.bodySink) return;
  // Never more than the job can keep, whatever the server announces.
  const std::size_t most =
      (job_.byteLimit > 0 ? static_cast<std::size_t>(job_.byteLimit) : kMaxContentBytes) +
      kPieceSize;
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
  // Non-zero ends the transfer, also in the middle of a burst of data.
  return static_cast<FetchOperation*>(self)->Cancelled() ? 1 : 0;
}

int DownloadJob::Fetch() { return FetchOperation(*this).Run(); }

}  // namespace ts::net

#pragma once
// One HTTP or HTTPS GET on libcurl, described by a request and ended with a result.
//
//   FetchRequest request{.url = "https://duckduckgo.com/ac/?q=coffee&type=list"};
//   FetchResult result = Fetch(request, &observer);  // on a worker thread
//   switch (result.status) { case FetchStatus::Ok: ... }
//
// The observer hears the phase and progress texts as they happen and is asked whether to
// stop; FetchJob (net/FetchJob.h) is the observer the pages use.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "net/NetTexts.h"

namespace ts::net {

// How a fetch ended.
enum class FetchStatus {
  Ok,            // an answer came (status below 400) and its body was read
  HttpError,     // an answer with an error status (400 and above); its body, if any, was read
  Denied,        // the server asked for a password (401)
  Redirect,      // sent on to an address that is not followed
  ConsentPage,   // sent on to a page that asks the user to consent (cookies, terms)
  LoginPage,     // sent on to a page that asks the user to sign in
  TooLarge,      // the body passed the request's cap
  SinkStopped,   // the request's body sink refused a piece
  NetworkError,  // no answer: name, connection, proxy, certificate, time-out, lost connection
  Aborted,       // the observer asked to stop, or the program is ending
};

// Receives a fetch's progress from the thread that runs it.
class FetchObserver {
 public:
  virtual ~FetchObserver() = default;
  // A phase ("Looking up server") or progress ("512 bytes transferred") text.
  virtual void OnStatus(const std::string& text) = 0;
  // True ends the transfer at once.
  virtual bool Cancelled() const = 0;
};

struct FetchRequest {
  std::string url;
  // Header lines sent instead of the engines' fixed block ("Accept" and their browser's
  // "User-Agent"); empty: that block. Set by the callers of today's services.
  std::vector<std::string> headers;
  // 0: read to the end (at most maxBytes); else stop after the piece that passes it.
  int byteLimit = 0;
  // With one %d for the bytes so far; empty: "%d bytes transferred". Its text up to the
  // character after the first colon is put in front of the phase texts.
  std::string progressFormat;
  // What a body read to the end may hold; passing it ends the fetch as TooLarge. With a
  // body sink, the count of bytes handed to the sink.
  long long maxBytes = static_cast<long long>(kMaxContentBytes);
  // When set, the body goes here piece by piece, unchanged (zero bytes too), instead of into
  // the result; announced is the Content-Length, -1 when the server sent none. Returning
  // false ends the fetch as SinkStopped.
  std::function<bool(std::string_view piece, long long announced)> bodySink;
};

struct FetchResult {
  FetchStatus status = FetchStatus::NetworkError;
  // Of the answer the fetch ended with: its status code (0 when none came) and the lines of
  // its head, status line first, without line ends.
  long httpCode = 0;
  std::vector<std::string> head;
  // As UTF-8 (decoded from its declared charset); what arrived before a failure.
  std::string body;
  // Why the page did not come, as a sentence for the user; empty when it came.
  std::string reason;
  Failure failure = Failure::None;  // the kind of that reason
  // The transfer's own words for a failure (libcurl's error text, or which redirect rule
  // stopped it), for tests and diagnostics; empty when it came.
  std::string detail;
  // The byte limit ended the body.
  bool cutShort = false;

  bool Ok() const { return status == FetchStatus::Ok; }
  // An answer's body arrived whole or up to the limit, whatever its status code.
  bool Answered() const { return status == FetchStatus::Ok || status == FetchStatus::HttpError; }
  // The value of the first head line called name (in any case), trimmed; empty when none.
  std::string Header(std::string_view name) const;
};

// Runs request on this thread; observer may be null.
FetchResult Fetch(const FetchRequest& request, FetchObserver* observer = nullptr);

// What a redirect's target is for: a page of its own, or one that asks the user to consent
// or to sign in before the service answers (consent.google.com, accounts.example/login).
enum class RedirectTarget { Page, Consent, Login };
RedirectTarget KindOfRedirectTarget(std::string_view address);

// Percent-encodes what cannot stand in an address (blanks, control characters, bytes above
// 127 and " < > \ ^ ` { | }); every other character, "%" included, stays as it is.
std::string EncodeAddress(std::string_view address);

// The prefix of phase texts for a progress format: up to and including the character after
// the first colon ("Lycos: %d bytes transferred." gives "Lycos: "); the whole text when it
// has no colon.
std::string StatusPrefixOf(std::string_view progressFormat);

// The page as UTF-8, decoded from the charset that contentType (the Content-Type header's
// value) or the page itself declares; undeclared or declared UTF-8, it is kept as it is when
// it is valid UTF-8 (cutShort: but for its last character, when a byte limit ended the page)
// and read as Windows-1252 when it is not.
std::string DecodePage(std::string_view page, std::string_view contentType, bool cutShort);

// Time-outs of every later Fetch: connection not made within connectMs, or nothing received
// for stallSeconds. Defaults 60 s each. For tests only.
void SetFetchTimeoutsForTesting(int connectMs, int stallSeconds);
void ResetFetchTimeouts();

}  // namespace ts::net

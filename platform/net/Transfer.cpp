/*
 * Runs one HTTP request through a curl easy handle and reports its outcome to a completion. The
 * constructor checks the address, then configure installs the options and static callbacks, each
 * given `this` as its data pointer, so the Transfer must keep its address while curl can call
 * them. During the transfer, onOpenSocket and onConnected apply the address policy, onConnected,
 * onHeader and onProgress watch for stalls, and onBody collects the body under its cap; each
 * records in a member flag why it stopped the transfer. finish reads those flags through errorFor
 * to choose the error, and fail reports an error found before any transfer.
 */
#include "platform/net/Transfer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/base/AsciiText.h"
#include "platform/base/Expected.h"
#include "platform/net/AddressScope.h"
#include "platform/url/Url.h"

namespace platform::net {

namespace {

// Caps how many fields responseHeaders copies, however many the response carries.
constexpr std::size_t kMaximumResponseHeaders = 500;
// Comma-separated scheme lists in the form the *_PROTOCOLS_STR options take; limiting an https
// request's redirects to https makes a redirect to http fail with CURLE_UNSUPPORTED_PROTOCOL,
// which errorFor reports as insecureRedirect.
constexpr const char* kAllowedProtocols = "http,https";
constexpr const char* kSecureProtocols = "https";

// The scheme of an address in lower case; empty when the text is no address.
std::string schemeOf(std::string_view text) {
  auto address = url::Url::parse(text);
  return address ? asciiLowercased(address->scheme()) : std::string();
}

// The web address to fetch; anything else is refused before any network work.
Expected<url::Url, NetError> webAddress(const std::string& text) {
  auto address = url::Url::parse(text);
  // Parsing is checked first, so text that does not parse is reported as badURL, never as an
  // unsupported scheme.
  if (!address) return Unexpected(NetError::withCode(NetErrorCode::badURL));
  if (!address->isWeb()) return Unexpected(NetError::withCode(NetErrorCode::unsupportedURL));
  return std::move(*address);
}

// The numeric text of an IPv4 or IPv6 socket address; empty for other families.
std::string numericAddress(const curl_sockaddr& address) {
  sockaddr_storage storage{};
  // Copying into sockaddr_storage gives correctly aligned memory for the casts below; the min
  // keeps the copy within the storage whatever addrlen claims.
  std::memcpy(&storage, &address.addr, std::min<std::size_t>(address.addrlen, sizeof storage));
  char text[INET6_ADDRSTRLEN] = {};
  const void* bytes = nullptr;
  if (address.family == AF_INET) bytes = &reinterpret_cast<sockaddr_in*>(&storage)->sin_addr;
  if (address.family == AF_INET6) bytes = &reinterpret_cast<sockaddr_in6*>(&storage)->sin6_addr;
  // Any other family leaves bytes null and yields empty text, which permits shows as "?" if it
  // refuses it.
  if (!bytes || !inet_ntop(address.family, bytes, text, sizeof text)) return {};
  return text;
}

// Collapses curl's result codes into the coarser NetErrorCode set; any code not listed becomes
// unknown, which errorFor extends with curl's own message.
NetErrorCode codeFor(CURLcode result) {
  switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
      return NetErrorCode::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return NetErrorCode::cannotFindHost;
    case CURLE_COULDNT_CONNECT:
      return NetErrorCode::cannotConnectToHost;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return NetErrorCode::networkConnectionLost;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
      return NetErrorCode::secureConnectionFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return NetErrorCode::serverCertificateUntrusted;
    case CURLE_URL_MALFORMAT:
      return NetErrorCode::badURL;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return NetErrorCode::unsupportedURL;
    case CURLE_TOO_MANY_REDIRECTS:
      return NetErrorCode::httpTooManyRedirects;
    case CURLE_BAD_CONTENT_ENCODING:
      return NetErrorCode::cannotDecodeContentData;
    case CURLE_FILESIZE_EXCEEDED:
      return NetErrorCode::dataLengthExceedsMaximum;
    // onProgress's stall abort and onConnected's refusal also produce this code, but errorFor
    // checks their flags first, so only an abort with neither flag set is reported as cancelled.
    case CURLE_ABORTED_BY_CALLBACK:
      return NetErrorCode::cancelled;
    default:
      return NetErrorCode::unknown;
  }
}

// A non-finite, zero or negative value takes the request default. Examples: 2.5 s gives 2500 ms;
// 0.0004 s gives ceil(0.4) = 1 ms; the seven-day cap, 604,800,000 ms, fits a 32-bit long, so the
// cast cannot overflow.
long timeoutMilliseconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) seconds = HttpRequest::kDefaultTimeoutSeconds;
  constexpr double kLongestMilliseconds = 7.0 * 24 * 3600 * 1000;
  return static_cast<long>(std::clamp(std::ceil(seconds * 1000), 1.0, kLongestMilliseconds));
}

}  // namespace

Transfer::Transfer(HttpClient::RequestId id, HttpRequest request, HttpClient::Completion completion)
    : id_(id), completion_(std::move(completion)) {
  auto address = webAddress(request.url);
  if (!address) {
    refusal_ = std::move(address).error();
    return;
  }
  // Decided from the checked address, not the raw text, so a mixed-case "HTTPS" still counts as
  // secure.
  startedSecure_ = schemeOf(address->absoluteString()) == "https";
  // Curl is given the address as checked, with invalid characters percent-encoded.
  request.url = address->absoluteString();
  easy_.reset(curl_easy_init());
  // A failed init leaves easy_ null and configure is never run, so the transfer can only report
  // its refusal.
  if (!easy_) {
    refusal_ = NetError::withCode(NetErrorCode::unknown);
    return;
  }
  configure(request);
}

void Transfer::configure(const HttpRequest& request) {
  CURL* easy = easy_.get();
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  // Redirect schemes are fixed here from startedSecure_, so startedSecure_ must be set before
  // configure runs.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                   startedSecure_ ? kSecureProtocols : kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  // A negative count becomes 0, so the first redirect fails as too many redirects instead of
  // taking curl's -1, which means unlimited.
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS,
                   static_cast<long>(std::max(0, request.maximumRedirects)));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes curl require the certificate to match the host name; 1 is not a valid choice
  // for this option.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Without signals curl cannot interrupt name resolution with an alarm, which is what lets it be
  // used from several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // every decoding curl was built with
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "OmbriRecipes");
  configureLimits(request);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  // errorBuffer_ is a member, so it outlives every call curl makes on this handle; errorFor reads
  // it after the transfer.
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  // Code that holds only the handle can get this Transfer back through CURLINFO_PRIVATE.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  configureHeadersAndBody(request);
}

void Transfer::configureHeadersAndBody(const HttpRequest& request) {
  CURL* easy = easy_.get();
  std::vector<std::string> headers;
  if (request.cachePolicy == CachePolicy::reloadIgnoringLocalAndRemoteCacheData) {
    // Sent only for the policy that ignores local and remote caches; every other policy adds no
    // cache headers.
    headers = {"Cache-Control: no-cache", "Pragma: no-cache"};
  }
  if (request.postBody) {
    const HttpPostBody& body = *request.postBody;
    // The size must be set before COPYPOSTFIELDS, or curl would measure the body with strlen and
    // stop at its first zero byte; with it, curl copies exactly that many bytes, so `request` may
    // go away afterwards.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.bytes.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.bytes.c_str());
    headers.push_back("Content-Type: " + body.contentType);
    headers.push_back("Expect:");  // the body is small and sent at once
  }
  curl_slist* list = nullptr;
  for (const std::string& header : headers) {
    curl_slist* longer = curl_slist_append(list, header.c_str());
    // On failure curl_slist_append returns null and leaves the old list intact, so the loop keeps
    // the headers appended so far instead of losing the list.
    if (longer == nullptr) break;
    list = longer;
  }
  // curl reads the header list without copying it, so requestHeaders_ keeps it alive as long as
  // the handle.
  requestHeaders_.reset(list);
  if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders_.get());
}

// Time-out, body cap and address policy; the callbacks they need all take `this`.
void Transfer::configureLimits(const HttpRequest& request) {
  CURL* easy = easy_.get();
  const long timeout = timeoutMilliseconds(request.timeoutSeconds);
  // The same value limits both connecting and, through onProgress, silence on a connection that is
  // ready.
  stallTimeout_ = std::chrono::milliseconds(timeout);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout);
  // Without clearing NOPROGRESS curl never calls the progress function, and stall detection would
  // never run.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  // curl calls this function before sending each request on a connection, which is where the
  // connected peer's address is known.
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::onConnected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
  maximumBodyBytes_ = request.maximumBodyBytes;
  // Refuses early when Content-Length already says too much; onBody enforces it regardless.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<std::size_t>(
                       request.maximumBodyBytes,
                       static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max()))));
  addressPolicy_ = request.addressPolicy;
  // Under AddressPolicy::any no socket hook is installed; onConnected's call to permits then
  // always returns true.
  if (addressPolicy_ == AddressPolicy::publicOnly) {
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Transfer::onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");  // a proxy would hide the address reached
  }
}

bool Transfer::permits(const std::string& address) {
  if (addressPolicy_ == AddressPolicy::any) return true;
  const auto scope = addressScope(address);
  if (scope == AddressScope::global) return true;
  // curl may try several resolved addresses, so only the first refusal is kept; the message names
  // the address (or "?" when empty) and its scope description, or "not an IP address" when there
  // is no scope.
  if (!refusedAddress_) {
    const std::string what = scope ? std::string(describe(*scope)) : "not an IP address";
    refusedAddress_ = NetError{NetErrorCode::addressNotPermitted,
                               "Refused to connect to " + (address.empty() ? "?" : address) + ", " +
                                   what + ": this request may reach public addresses only."};
  }
  return false;
}

// Before each new connection, with the address that name resolution gave.
curl_socket_t Transfer::onOpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
  auto* transfer = static_cast<Transfer*>(self);
  // Returning CURL_SOCKET_BAD makes curl treat this address as a failed connection; if no address
  // is permitted the result is CURLE_COULDNT_CONNECT, which errorFor turns into refusedAddress_.
  if (!transfer->permits(numericAddress(*address))) return CURL_SOCKET_BAD;
  // SOCK_CLOEXEC keeps the descriptor from being inherited by any program this process starts
  // through exec.
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Once a connection is ready for a request, new or reused (a reused one was opened by a request
// under another policy, perhaps), and again for each redirect.
int Transfer::onConnected(void* self, char* remoteAddress, char*, int, int) {
  auto* transfer = static_cast<Transfer*>(self);
  // Aborting here yields CURLE_ABORTED_BY_CALLBACK, the other result errorFor pairs with
  // refusedAddress_.
  if (!transfer->permits(remoteAddress ? remoteAddress : "")) return CURL_PREREQFUNC_ABORT;
  // Starting the stall clock here is what enables onProgress; before a connection is ready it
  // returns 0 at once.
  transfer->lastProgress_ = Clock::now();
  return CURL_PREREQFUNC_OK;
}

// Called about once a second and whenever data moves: ends a connected transfer that has
// received nothing for the time-out. Connecting is limited by CURLOPT_CONNECTTIMEOUT instead,
// and a transfer waiting for a free connection is limited by neither.
int Transfer::onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(self);
  if (!transfer->lastProgress_) return 0;
  const auto now = Clock::now();
  // Any change in the downloaded count counts as progress; bytes uploaded do not.
  if (downloaded != transfer->downloaded_) {
    transfer->downloaded_ = downloaded;
    transfer->lastProgress_ = now;
    return 0;
  }
  // With a 30 s time-out, a count last changed at time t and still unchanged at t + 30 s ends the
  // transfer.
  if (now - *transfer->lastProgress_ < transfer->stallTimeout_) return 0;
  transfer->stalled_ = true;
  return 1;  // aborts the transfer
}

size_t Transfer::onBody(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  const size_t length = size * count;
  // body_ never grows past the cap, so the subtraction cannot wrap. Example: cap 1000, 900 held,
  // 200 arriving: 200 > 100, so the chunk is refused.
  if (length > transfer->maximumBodyBytes_ - transfer->body_.size()) {
    transfer->bodyTooLarge_ = true;
    // Returning less than `length` makes curl fail with CURLE_WRITE_ERROR; errorFor checks
    // bodyTooLarge_ first, so the error reported is dataLengthExceedsMaximum.
    return 0;  // stops the transfer at once
  }
  transfer->body_.append(data, length);
  return length;
}

// Header lines count as progress; curl itself keeps them for response().
size_t Transfer::onHeader(char* /*data*/, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  // Only refreshed once onConnected has started the clock.
  if (transfer->lastProgress_) transfer->lastProgress_ = Clock::now();
  return size * count;
}

// The header fields of the final response (after redirects, without 1xx answers), in arrival
// order, at most kMaximumResponseHeaders of them.
std::vector<std::pair<std::string, std::string>> Transfer::responseHeaders() const {
  std::vector<std::pair<std::string, std::string>> headers;
  curl_header* previous = nullptr;
  while (headers.size() < kMaximumResponseHeaders) {
    // CURLH_HEADER selects plain response fields, and request -1 selects the last request, so
    // redirect responses are skipped; passing the previous field continues the walk from there.
    curl_header* header = curl_easy_nextheader(easy_.get(), CURLH_HEADER, -1, previous);
    if (!header) break;
    headers.emplace_back(header->name, header->value);
    previous = header;
  }
  return headers;
}

std::optional<HttpResponse> Transfer::response() const {
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  // Status 0 means no response arrived, for example when connecting failed, so there is no
  // HttpResponse to give.
  if (status == 0) return std::nullopt;
  HttpResponse response{.statusCode = status, .url = {}, .headers = responseHeaders()};
  char* url = nullptr;
  if (curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) {
    response.url = url;
  }
  return response;
}

// The scheme of the address the transfer ended at; after a refused redirect, its target's.
std::string Transfer::finalScheme() const {
  char* url = nullptr;
  // An empty scheme results when curl has no effective address.
  if (curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url) return {};
  return schemeOf(url);
}

NetError Transfer::errorFor(CURLcode result) const {
  // The flags come first because the curl codes they cause (a write error, a callback abort) would
  // otherwise map to unknown or cancelled.
  if (bodyTooLarge_) return NetError::withCode(NetErrorCode::dataLengthExceedsMaximum);
  if (stalled_) return NetError::withCode(NetErrorCode::timedOut);
  // A remembered refusal explains only the two results it causes: a socket refused in onOpenSocket
  // ends as a connect failure, a connection refused in onConnected as a callback abort.
  if (refusedAddress_ && (result == CURLE_COULDNT_CONNECT || result == CURLE_ABORTED_BY_CALLBACK)) {
    return *refusedAddress_;
  }
  // Only an https start whose effective address is now http counts; any other unsupported scheme
  // stays unsupportedURL.
  if (result == CURLE_UNSUPPORTED_PROTOCOL && startedSecure_ && finalScheme() == "http") {
    return NetError::withCode(NetErrorCode::insecureRedirect);
  }
  NetError error = NetError::withCode(codeFor(result));
  if (error.code == NetErrorCode::unknown) {
    // curl's detailed text from errorBuffer_ is used when curl filled it; otherwise the generic
    // sentence for the code is used.
    error.description +=
        std::string(" (") + (errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result)) + ")";
  }
  return error;
}

void Transfer::finish(CURLcode result) {
  auto completion = std::move(completion_);
  if (result != CURLE_OK) {
    // A response can still accompany the error, for example when the headers arrived but the body
    // passed the cap.
    completion(std::nullopt, response(), errorFor(result));
    return;
  }
  std::optional<std::string> body;
  // An empty body, such as for a 204 answer, is reported as no body at all, alongside the
  // response.
  if (!body_.empty()) body = std::move(body_);
  completion(std::move(body), response(), std::nullopt);
}

void Transfer::fail(NetError error) {
  auto completion = std::move(completion_);
  // Used before any network work, so there is neither body nor response.
  completion(std::nullopt, std::nullopt, std::move(error));
}

}  // namespace platform::net

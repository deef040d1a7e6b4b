#include "platform/net/Transfer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

namespace platform::net {

namespace {

constexpr std::size_t kMaximumResponseHeaders = 500;
constexpr const char* kAllowedProtocols = "http,https";

std::string lowercase(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Refuses anything but an absolute http(s) address before any network work happens.
std::optional<NetError> checkAddress(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  if (!parsed) return NetError::withCode(NetErrorCode::unknown);
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
      CURLUE_OK) {
    return NetError::withCode(NetErrorCode::badURL);
  }
  char* scheme = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    return NetError::withCode(NetErrorCode::badURL);
  }
  const std::string name = lowercase(scheme);
  curl_free(scheme);
  if (name != "http" && name != "https") return NetError::withCode(NetErrorCode::unsupportedURL);
  return std::nullopt;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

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
    case CURLE_ABORTED_BY_CALLBACK:
      return NetErrorCode::cancelled;
    default:
      return NetErrorCode::unknown;
  }
}

long timeoutMilliseconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) seconds = HttpRequest{}.timeoutSeconds;
  constexpr double kLongestMilliseconds = 7.0 * 24 * 3600 * 1000;
  return static_cast<long>(std::clamp(std::ceil(seconds * 1000), 1.0, kLongestMilliseconds));
}

}  // namespace

Transfer::Transfer(HttpClient::RequestId id, HttpRequest request, HttpClient::Completion completion)
    : id_(id), completion_(std::move(completion)), refusal_(checkAddress(request.url)) {
  if (refusal_) return;
  easy_.reset(curl_easy_init());
  if (!easy_) {
    refusal_ = NetError::withCode(NetErrorCode::unknown);
    return;
  }
  configure(request);
}

void Transfer::configure(const HttpRequest& request) {
  CURL* easy = easy_.get();
  maximumBodyBytes_ = request.maximumBodyBytes;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS,
                   static_cast<long>(std::max(0, request.maximumRedirects)));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMilliseconds(request.timeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // every decoding curl was built with
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "OmbriRecipes");
  // Refuses early when Content-Length already says too much; onBody enforces it regardless.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<std::size_t>(
                       request.maximumBodyBytes,
                       static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max()))));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  if (request.cachePolicy == CachePolicy::reloadIgnoringLocalAndRemoteCacheData) {
    curl_slist* list = curl_slist_append(nullptr, "Cache-Control: no-cache");
    if (list) list = curl_slist_append(list, "Pragma: no-cache");
    requestHeaders_.reset(list);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders_.get());
  }
}

size_t Transfer::onBody(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  const size_t length = size * count;
  if (length > transfer->maximumBodyBytes_ - transfer->body_.size()) {
    transfer->bodyTooLarge_ = true;
    return 0;  // stops the transfer at once
  }
  transfer->body_.append(data, length);
  return length;
}

size_t Transfer::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  const size_t length = size * count;
  std::string_view line(data, length);
  if (line.starts_with("HTTP/")) {
    transfer->responseHeaders_.clear();  // a new response begins (after a redirect or 1xx)
    return length;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos ||
      transfer->responseHeaders_.size() >= kMaximumResponseHeaders) {
    return length;
  }
  transfer->responseHeaders_.emplace_back(std::string(trim(line.substr(0, colon))),
                                          std::string(trim(line.substr(colon + 1))));
  return length;
}

std::optional<HttpResponse> Transfer::response() const {
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status == 0) return std::nullopt;
  HttpResponse response{.statusCode = status, .url = {}, .headers = responseHeaders_};
  char* url = nullptr;
  if (curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) {
    response.url = url;
  }
  return response;
}

NetError Transfer::errorFor(CURLcode result) const {
  if (bodyTooLarge_) return NetError::withCode(NetErrorCode::dataLengthExceedsMaximum);
  NetError error = NetError::withCode(codeFor(result));
  if (error.code == NetErrorCode::unknown) {
    error.description +=
        std::string(" (") + (errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result)) + ")";
  }
  return error;
}

void Transfer::finish(CURLcode result) {
  auto completion = std::move(completion_);
  if (result != CURLE_OK) {
    completion(std::nullopt, response(), errorFor(result));
    return;
  }
  std::optional<std::string> body;
  if (!body_.empty()) body = std::move(body_);
  completion(std::move(body), response(), std::nullopt);
}

void Transfer::fail(NetError error) {
  auto completion = std::move(completion_);
  completion(std::nullopt, std::nullopt, std::move(error));
}

}  // namespace platform::net

#include "app/OpenURLForwarding.h"

#include <curl/curl.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "app/AppEndpoint.h"

namespace ombri {
namespace {

using platform::Expected;
using platform::Unexpected;

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl write callback: appends each chunk to the std::string given as WRITEDATA and returns the
// full byte count, since any other value makes libcurl abort the transfer.
std::size_t keepBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

}  // namespace

Expected<void, std::string> forwardOpenURL(const std::string& url,
                                           const std::filesystem::path& endpointPath) {
  auto endpoint = readAppEndpoint(endpointPath);
  if (!endpoint) return Unexpected(endpoint.error());

  std::unique_ptr<CURL, EasyCleanup> handle(curl_easy_init());
  if (!handle) return Unexpected(std::string("cannot start an HTTP request"));
  std::unique_ptr<curl_slist, ListCleanup> headers(
      curl_slist_append(nullptr, "Content-Type: application/json"));
  if (!headers) return Unexpected(std::string("out of memory"));
  // The app takes requests only under its token, so the token is part of the address; messages
  // name the app by its port alone.
  std::string app = "http://127.0.0.1:" + std::to_string(endpoint->port);
  std::string target = app + "/" + endpoint->token + "/open-url";
  std::string body = nlohmann::json{{"url", url}}.dump();
  std::string answer;
  CURL* request = handle.get();
  curl_easy_setopt(request, CURLOPT_URL, target.c_str());
  // The app listens on loopback only; a proxy from the environment must never see the token.
  curl_easy_setopt(request, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(request, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(request, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(request, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(request, CURLOPT_TIMEOUT, kOpenURLForwardingTimeoutSeconds);
  // NOSIGNAL stops libcurl from using signals to enforce the timeout.
  curl_easy_setopt(request, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(request, CURLOPT_WRITEFUNCTION, keepBody);
  curl_easy_setopt(request, CURLOPT_WRITEDATA, &answer);
  if (CURLcode result = curl_easy_perform(request); result != CURLE_OK) {
    return Unexpected("no running app answers at " + app + " (" + curl_easy_strerror(result) + ")");
  }
  long status = 0;
  curl_easy_getinfo(request, CURLINFO_RESPONSE_CODE, &status);
  // Only 204 counts as accepted; even a 200 with a body is reported as a refusal.
  if (status != 204) {
    return Unexpected("the app refused the address (HTTP " + std::to_string(status) + ": " +
                      answer + ")");
  }
  return {};
}

}  // namespace ombri

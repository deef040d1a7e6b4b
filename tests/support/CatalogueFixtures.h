// Fixtures of the catalogue store tests: small workbooks, a catalogue server on loopback whose
// answer a test sets, and loopback ports that refuse or never answer.
#pragma once

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ombri::test {

// A workbook whose recipe sheet holds one recipe per name (ids "id-<name>") and whose option
// sheet holds one Saturation list for every generation.
std::string catalogueWorkbook(const std::vector<std::string>& recipeNames);

// Serves "/Ombri+Recipes.xlsx" on 127.0.0.1 with the answer set last, counting requests.
class CatalogueServer {
 public:
  // Listens on `port`, or on a free port when 0.
  explicit CatalogueServer(int port = 0);
  ~CatalogueServer();
  CatalogueServer(const CatalogueServer&) = delete;
  CatalogueServer& operator=(const CatalogueServer&) = delete;

  void answer(int status, std::string body);
  // Answers the n-th request with the n-th body (status 200), the last body from then on.
  void answerInTurn(std::vector<std::string> bodies);
  std::string url() const;
  int requestCount() const { return requests_; }
  // The Cache-Control field of the last request.
  std::string lastCacheControl() const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  std::vector<std::string> bodiesInTurn_;
  std::string lastCacheControl_;
  std::atomic<int> requests_ = 0;
};

// A loopback port where nothing listens: connections are refused, as when offline.
int closedLoopbackPort();

// A socket that listens on loopback but never accepts or answers; closed on destruction.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  std::string url() const;

 private:
  int socket_ = -1;
  int port_ = -1;
};

}  // namespace ombri::test

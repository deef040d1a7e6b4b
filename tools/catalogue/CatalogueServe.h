// A catalogue folder served on 127.0.0.1, as the app and the demo expect to find it: the
// workbook DIR/Ombri+Recipes.xlsx at "/Ombri+Recipes.xlsx" and the regular files of DIR/photos
// under "/photos/". Files are read at each request, so a workbook rewritten while the server
// runs is served fresh. Nothing else of the folder is reachable.
//
//   CatalogueServer server(".run/catalogue");
//   if (auto started = server.start(0); !started) return fail(started.error());
//   std::cout << server.address() << '\n';   // http://127.0.0.1:PORT
//   ...
//   server.stop();
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/base/Expected.h"

namespace ombri::tools {

class CatalogueServer {
 public:
  explicit CatalogueServer(std::filesystem::path folder);
  // Stops the server if it still runs.
  ~CatalogueServer();
  CatalogueServer(const CatalogueServer&) = delete;
  CatalogueServer& operator=(const CatalogueServer&) = delete;

  // Listens on 127.0.0.1:`port` (0 picks a free port) and serves on a thread of its own.
  // Fails when the port cannot be had or the server already started.
  platform::Expected<void, std::string> start(int port);
  // Ends the server and joins its thread. Idempotent.
  void stop();

  // The port listened on; 0 before start().
  int port() const;
  // "http://127.0.0.1:PORT"; empty before start().
  std::string address() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The `serve` command: serves `folder` on `port`, prints "Serving FOLDER at ADDRESS" on one
// line, and runs until SIGINT or SIGTERM. Returns the exit status.
int serveCatalogue(const std::filesystem::path& folder, int port, std::ostream& out,
                   std::ostream& err);

}  // namespace ombri::tools

/*
 * Tests CatalogueServer end to end. Each test starts the server on a system-chosen port over a
 * temporary folder and fetches paths with an httplib client on loopback. CatalogueFolder puts the
 * served folder one level below a temporary root, so a test can place a file just outside it and
 * check that it is never returned. The tests cover content types, percent-encoded names, refusal
 * of every path that is not a regular file inside photos, reading the workbook at request time,
 * and failure when the port is taken.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/catalogue/CatalogueServe.h"

namespace ombri::tools {
namespace {

namespace fs = std::filesystem;

// Owns a fresh root made by mkdtemp, with catalogue/photos created under it. The destructor
// removes the whole root and ignores errors, so cleanup never throws.
class CatalogueFolder {
 public:
  CatalogueFolder() {
    std::string pattern = (fs::temp_directory_path() / "ombri-serve-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of pattern in place; create_directories then makes both
    // catalogue and photos.
    root_ = ::mkdtemp(pattern.data());
    fs::create_directories(path() / "photos");
  }
  ~CatalogueFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // The served folder sits one level down, so that a file beside it shows any escape.
  fs::path path() const { return root_ / "catalogue"; }
  fs::path outside() const { return root_; }
  // Writes the bytes in binary mode and replaces any earlier content.
  void write(const fs::path& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }

 private:
  fs::path root_;
};

TEST(CatalogueServer, ServesTheWorkbookAndPhotosWithTheirContentTypes) {
  CatalogueFolder folder;
  folder.write(folder.path() / "Ombri+Recipes.xlsx", "workbook bytes");
  folder.write(folder.path() / "photos" / "a-1.jpg", "jpeg bytes");
  folder.write(folder.path() / "photos" / "a-2.GIF", "gif bytes");
  CatalogueServer server(folder.path());
  // Port 0 lets the system choose a free port; server.port() reports the one actually bound.
  ASSERT_TRUE(server.start(0));
  httplib::Client client("127.0.0.1", server.port());

  struct Case {
    const char* path;
    const char* body;
    const char* contentType;
  };
  // The %2B case shows the request path is percent-decoded before lookup, so it names the same
  // file as the literal "+". The upper-case .GIF still gets image/gif.
  for (const Case& c : {
           Case{"/Ombri+Recipes.xlsx", "workbook bytes",
                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
           Case{"/Ombri%2BRecipes.xlsx", "workbook bytes",
                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
           Case{"/photos/a-1.jpg", "jpeg bytes", "image/jpeg"},
           Case{"/photos/a-2.GIF", "gif bytes", "image/gif"},
       }) {
    SCOPED_TRACE(c.path);
    auto response = client.Get(c.path);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, c.body);
    EXPECT_EQ(response->get_header_value("Content-Type"), c.contentType);
  }
  // The address is built from the loopback host and the bound port.
  EXPECT_EQ(server.address(), "http://127.0.0.1:" + std::to_string(server.port()));
}

TEST(CatalogueServer, RefusesEverythingButRegularFilesInsideThePhotosFolder) {
  CatalogueFolder folder;
  folder.write(folder.outside() / "secret.jpg", "secret");
  folder.write(folder.path() / "photos" / ".hidden.jpg", "hidden");
  folder.write(folder.path() / "Ombri+Recipes.xlsx", "workbook bytes");
  fs::create_directories(folder.path() / "photos" / "folder.jpg");
  fs::create_symlink(folder.outside() / "secret.jpg", folder.path() / "photos" / "link.jpg");
  CatalogueServer server(folder.path());
  ASSERT_TRUE(server.start(0));
  httplib::Client client("127.0.0.1", server.port());

  // Every request must give 404 and never the outside file's bytes. The paths include parent
  // segments, written plainly, percent-encoded or with encoded backslashes, as well as a hidden
  // name, a symlink to the outside file, a directory, a missing file, and a workbook path with a
  // parent segment after it.
  for (const char* path :
       {"/photos/../../secret.jpg", "/photos/..%2F..%2Fsecret.jpg",
        "/photos/%2E%2E/%2E%2E/secret.jpg", "/photos/..", "/photos/.hidden.jpg", "/photos/link.jpg",
        "/photos/folder.jpg", "/photos/missing.jpg", "/photos/sub/../../Ombri+Recipes.xlsx",
        "/secret.jpg", "/photos/..%5C..%5Csecret.jpg", "/Ombri+Recipes.xlsx/.."}) {
    SCOPED_TRACE(path);
    auto response = client.Get(path);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 404);
    EXPECT_NE(response->body, "secret");
  }
}

// The first request finds no workbook and gets 404. The file is written afterwards, and the next
// request returns it, so the server reads the file per request rather than once at start.
TEST(CatalogueServer, ServesAWorkbookRewrittenWhileItRuns) {
  CatalogueFolder folder;
  CatalogueServer server(folder.path());
  ASSERT_TRUE(server.start(0));
  httplib::Client client("127.0.0.1", server.port());
  EXPECT_EQ(client.Get("/Ombri+Recipes.xlsx")->status, 404);

  folder.write(folder.path() / "Ombri+Recipes.xlsx", "new bytes");

  EXPECT_EQ(client.Get("/Ombri+Recipes.xlsx")->body, "new bytes");
}

TEST(CatalogueServer, FailsToStartOnAPortThatIsTaken) {
  CatalogueFolder folder;
  CatalogueServer first(folder.path());
  ASSERT_TRUE(first.start(0));
  CatalogueServer second(folder.path());

  // Asks for the port the first server already holds.
  auto started = second.start(first.port());

  ASSERT_FALSE(started);
  // The error text must include that port number.
  EXPECT_NE(started.error().find(std::to_string(first.port())), std::string::npos);
}

}  // namespace
}  // namespace ombri::tools

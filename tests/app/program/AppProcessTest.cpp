// The built OmbriRecipes program, run as a user runs it, against a loopback catalogue server.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/files/LockFile.h"
#include "tests/app/program/ChildProcess.h"
#include "tools/catalogue/CatalogueServe.h"
#include "tools/demo/DemoCatalogue.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::runProgram;

// Generous: the sanitised debug build starts slowly on a busy machine.
constexpr double kStartSeconds = 60;
// Seconds allowed for a program to exit after a signal.
constexpr double kStopSeconds = 10;

// Reads the whole file in binary mode; a missing file gives an empty string.
std::string contentsOf(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Returns 0 when stat fails. A changed inode shows the endpoint file was replaced rather than left
// untouched.
ino_t inodeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// mkdtemp replaces the XXXXXX with a unique name and creates the directory. The destructor removes
// it with its contents and ignores errors.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "ombri-app-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// folder is declared before server, so it is constructed first and can give server its path.
// Members are destroyed in reverse order, so the server goes before the folder is removed.
class AppProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder.path() / "catalogue");
    ASSERT_TRUE(
        tools::writeDemoCatalogue(fs::path(OMBRI_SOURCE_DIR_DEFAULT) / "tools/demo/recipes.json",
                                  folder.path() / "catalogue/Ombri+Recipes.xlsx"));
    // The server is started on port 0, and the tests use the address read back through
    // server.address().
    ASSERT_TRUE(server.start(0));
  }

  // Points the program at the loopback catalogue server and keeps its data home inside the
  // temporary folder.
  std::vector<std::pair<std::string, std::string>> environment() const {
    return {{"OMBRI_CATALOGUE_URL", server.address() + "/Ombri+Recipes.xlsx"},
            {"XDG_DATA_HOME", (folder.path() / "data").string()}};
  }
  std::vector<std::string> command(std::vector<std::string> extra) const {
    // Every command in a test uses the same device root, which the second-app and open-url tests
    // rely on to find the running app.
    std::vector<std::string> arguments{OMBRI_APP_BINARY, "--device-root", root().string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
  }
  fs::path root() const { return folder.path() / "device"; }
  // The same location appEndpointPath resolves to in AppEndpointTest.
  fs::path endpointFile() const { return root() / "Apps/OmbriRecipes/tmp/endpoint"; }

  TemporaryFolder folder;
  tools::CatalogueServer server{folder.path() / "catalogue"};
};

TEST_F(AppProcess, PrintsOnlyItsAddressLineAndStopsCleanlyOnSigterm) {
  ChildProcess app(command({}), environment());
  ASSERT_TRUE(app.started());

  auto line = app.readOutputLine(kStartSeconds);
  ASSERT_TRUE(line) << app.errorOutput();
  // The address line is the only output expected; after the signal, nothing more may be printed.
  EXPECT_TRUE(std::regex_match(
      *line, std::regex(R"(OmbriRecipes: http://127\.0\.0\.1:[0-9]+/\?token=[0-9a-f]+)")))
      << *line;
  struct stat status {};
  ASSERT_EQ(::stat(endpointFile().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  app.signal(SIGTERM);

  // On SIGTERM the app exits with 0 and deletes its endpoint file.
  EXPECT_EQ(app.waitForExit(kStopSeconds), 0) << app.errorOutput();
  EXPECT_EQ(app.remainingOutput(), "");
  EXPECT_FALSE(fs::exists(endpointFile()));
}

TEST_F(AppProcess, OpenURLHandsAnAppLinkToTheRunningAppAndRefusesAnyOtherTextWithStatusTwo) {
  ChildProcess app(command({}), environment());
  ASSERT_TRUE(app.readOutputLine(kStartSeconds)) << app.errorOutput();
  const std::string endpoint = contentsOf(endpointFile());

  auto delivered = runProgram(command({"--open-url", "ombrirecipes://recipe/harbour-morning"}),
                              kStartSeconds, environment());
  EXPECT_EQ(delivered.status, 0) << delivered.error;
  EXPECT_EQ(delivered.output, "");
  // Each refused text gives status 2, names the option on standard error and prints nothing on
  // standard output. The last text starts with an escape sequence, which must not reach standard
  // error raw.
  for (const char* link : {"", "not a link", "recipe/A01", "https://example.com/recipe/A01",
                           "ombrirecipes", "\x1b]0;title\x07ombrirecipes"}) {
    auto refused = runProgram(command({"--open-url", link}), kStartSeconds, environment());
    EXPECT_EQ(refused.status, 2) << link << ": " << refused.error;
    EXPECT_EQ(refused.output, "") << link;
    EXPECT_NE(refused.error.find("--open-url"), std::string::npos) << refused.error;
    EXPECT_EQ(refused.error.find('\x1b'), std::string::npos) << "control bytes are escaped";
  }

  EXPECT_EQ(contentsOf(endpointFile()), endpoint) << "the running app's endpoint is left alone";
  // SIGINT also ends the app with status 0.
  app.signal(SIGINT);
  EXPECT_EQ(app.waitForExit(kStopSeconds), 0) << app.errorOutput();
}

TEST_F(AppProcess, ASecondAppOnTheSameRootSaysWhereTheFirstIsExitsOneAndChangesNothing) {
  ChildProcess first(command({}), environment());
  auto line = first.readOutputLine(kStartSeconds);
  ASSERT_TRUE(line) << first.errorOutput();
  const std::string address = line->substr(line->find("http://"));
  const std::string endpoint = contentsOf(endpointFile());
  const ino_t endpointInode = inodeOf(endpointFile());

  auto second = runProgram(command({}), kStartSeconds, environment());

  EXPECT_EQ(second.status, 1) << second.error;
  EXPECT_EQ(second.output, "");
  // The second app exits with 1 and points at the first app's address, leaving the endpoint file's
  // contents and inode unchanged.
  EXPECT_NE(second.error.find(address), std::string::npos) << second.error;
  EXPECT_EQ(contentsOf(endpointFile()), endpoint);
  EXPECT_EQ(inodeOf(endpointFile()), endpointInode) << "the endpoint file was not rewritten";
  auto delivered = runProgram(command({"--open-url", "ombrirecipes://recipe/harbour-morning"}),
                              kStartSeconds, environment());
  EXPECT_EQ(delivered.status, 0) << "links still reach the first app: " << delivered.error;
  first.signal(SIGTERM);
  EXPECT_EQ(first.waitForExit(kStopSeconds), 0) << first.errorOutput();
  EXPECT_FALSE(fs::exists(endpointFile()));
}

TEST_F(AppProcess, AnAppFindingItsRootHeldWithoutAnEndpointSaysSoAndWritesNothing) {
  const fs::path appFolder = root() / "Apps/OmbriRecipes";
  fs::create_directories(appFolder);
  // The lock stays held until the end of the test, so the program finds its root taken with no
  // endpoint file to name an owner.
  auto holder = platform::files::LockFile::acquire(appFolder / "lock");
  ASSERT_TRUE(holder);

  auto refused = runProgram(command({}), kStartSeconds, environment());

  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output, "");
  EXPECT_NE(refused.error.find("another app holds the device root"), std::string::npos)
      << refused.error;
  // The refused app creates neither the app-group folder, the preferences database nor an endpoint
  // file.
  EXPECT_FALSE(fs::exists(root() / "AppGroups"));
  EXPECT_FALSE(fs::exists(appFolder / "Preferences.sqlite"));
  EXPECT_FALSE(fs::exists(endpointFile()));
}

TEST_F(AppProcess, OpenURLWithoutARunningAppExitsWithStatusOneAndSaysSo) {
  auto run = runProgram(command({"--open-url", "ombrirecipes://recipe/A01"}), kStartSeconds,
                        environment());

  // With no endpoint file, the link is not delivered and the program exits with 1 instead of the 2
  // used for bad links.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.error.find("no running app"), std::string::npos) << run.error;
  EXPECT_EQ(run.output, "");
}

TEST(CatalogueServeCommand, PrintsItsAddressServesTheFolderAndStopsOnSigterm) {
  TemporaryFolder folder;
  std::ofstream(folder.path() / "Ombri+Recipes.xlsx") << "workbook bytes";
  ChildProcess serve({OMBRI_CATALOGUE_BINARY, "serve", folder.path().string()});

  auto line = serve.readOutputLine(kStartSeconds);
  ASSERT_TRUE(line) << serve.errorOutput();
  std::smatch port;
  // The port is captured by the regex group and used for a real request that must return the
  // file's bytes.
  ASSERT_TRUE(
      std::regex_match(*line, port, std::regex(R"(Serving .* at http://127\.0\.0\.1:([0-9]+))")))
      << *line;
  auto response = httplib::Client("127.0.0.1", std::stoi(port[1])).Get("/Ombri+Recipes.xlsx");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->body, "workbook bytes");

  serve.signal(SIGTERM);
  EXPECT_EQ(serve.waitForExit(kStopSeconds), 0) << serve.errorOutput();
}

TEST(CatalogueServeCommand, RefusesAMissingFolder) {
  auto run = runProgram({OMBRI_CATALOGUE_BINARY, "serve", "/nonexistent/catalogue"}, kStartSeconds);

  // A missing folder is refused with status 1 and a message on standard error.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.error.find("is not a folder"), std::string::npos) << run.error;
}

}  // namespace
}  // namespace ombri

/*
 * Tests the endpoint record through which other runs of the program find the running app: a
 * loopback port and a token. appEndpointFromAddress and appAddress convert between the record and
 * the printed address form. writeAppEndpoint and readAppEndpoint keep it in a file that only the
 * user may read and write. removeAppEndpoint deletes the file only when it still holds the given
 * record. File tests first create a TemporaryDeviceRoot, so appEndpointPath resolves inside it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "app/program/AppEndpoint.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace ombri {
namespace {

using platform::files::testing::TemporaryDeviceRoot;

// A 64-character token shared by all the tests.
const std::string kToken(64, 'a');

TEST(AppEndpoint, IsTakenOnlyFromTheHostsOwnAddressFormAndGivesItBack) {
  const std::string address = "http://127.0.0.1:4321/?token=" + kToken;
  EXPECT_EQ(appEndpointFromAddress(address), (AppEndpoint{4321, kToken}));
  EXPECT_EQ(appAddress({4321, kToken}), address);
  for (const std::string& address : std::vector<std::string>{
           "http://localhost:4321/?token=" + kToken, "http://127.0.0.1:0/?token=" + kToken,
           "http://127.0.0.1:70000/?token=" + kToken, "http://127.0.0.1:43x/?token=" + kToken,
           "http://127.0.0.1:4321/?token=", "http://127.0.0.1:4321/?token=ab\ncd",
           "http://127.0.0.1:4321/"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(appEndpointFromAddress(address));
  }
}

TEST(AppEndpoint, IsWrittenForTheUserAloneAndReadBack) {
  TemporaryDeviceRoot root("OmbriRecipes");
  std::filesystem::path path = appEndpointPath();
  EXPECT_EQ(path, root.path() / "Apps/OmbriRecipes/tmp/endpoint");

  ASSERT_TRUE(writeAppEndpoint({4321, kToken}, path));

  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  auto read = readAppEndpoint(path);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, (AppEndpoint{4321, kToken}));
}

TEST(AppEndpoint, IsNotTrustedWhenOthersCouldHaveWrittenItOrItIsMalformed) {
  TemporaryDeviceRoot root("OmbriRecipes");
  std::filesystem::path path = appEndpointPath();
  // No file has been written yet, so reading fails.
  EXPECT_FALSE(readAppEndpoint(path));

  ASSERT_TRUE(writeAppEndpoint({4321, kToken}, path));
  ::chmod(path.c_str(), 0644);
  EXPECT_FALSE(readAppEndpoint(path));

  for (const char* text : {"", "{}", R"({"port": "4321", "token": "ab"})",
                           R"({"port": 4321, "token": "a b"})", R"({"port": 0, "token": "ab"})"}) {
    SCOPED_TRACE(text);
    // Truncating an existing file keeps its mode, so the chmod after it puts back 0600 and only
    // the contents can make each read fail.
    std::ofstream(path, std::ios::trunc) << text;
    ::chmod(path.c_str(), 0600);
    EXPECT_FALSE(readAppEndpoint(path));
  }
}

TEST(AppEndpoint, IsRemovedOnlyWhileItStillNamesTheApp) {
  TemporaryDeviceRoot root("OmbriRecipes");
  std::filesystem::path path = appEndpointPath();
  ASSERT_TRUE(writeAppEndpoint({4321, kToken}, path));

  // A record with another port leaves the file in place.
  removeAppEndpoint({1234, kToken}, path);
  EXPECT_TRUE(std::filesystem::exists(path));
  removeAppEndpoint({4321, kToken}, path);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace ombri

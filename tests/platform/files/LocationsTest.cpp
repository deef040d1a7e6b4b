/*
 * Checks where the file locations come from and how they are laid out. The device root comes from
 * the configured value, then an environment override, then an absolute XDG_DATA_HOME, then HOME,
 * and relative roots are resolved against the working directory. The app's directories sit under
 * that root and are created when asked for, or are empty when the root cannot hold them.
 * ScopedEnvironment sets variables for each case and puts them back when it goes out of scope.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/files/FilesConfiguration.h"
#include "platform/files/Locations.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDeviceRoot;

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
    // Copies the old value now, because later setenv calls may change what getenv's pointer shows.
    if (const char* old = ::getenv(name)) previous_ = old;
    // An empty optional removes the variable for the duration of the test.
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  // Puts back the old value, or removes the variable if it had none.
  ~ScopedEnvironment() { previous_ ? ::setenv(name_, previous_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Holds the caller's pointer, so the name must outlive this object; the string literals used
  // here do.
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(DeviceRoot, ComesFromConfigurationThenEnvironmentThenDataHomeThenHome) {
  struct Case {
    const char* name;
    fs::path configured;
    std::optional<std::string> override;
    std::optional<std::string> dataHome;
    fs::path expected;
  };
  // Each case leaves out one more source, so the next one in line decides, and a relative
  // XDG_DATA_HOME is passed over in favour of HOME.
  const Case cases[] = {
      {"configured wins", "/configured", "/override", "/data", "/configured"},
      {"override next", "", "/override", "/data", "/override"},
      {"data home next", "", std::nullopt, "/data", "/data/ombri-recipes"},
      {"relative data home is ignored", "", std::nullopt, "data",
       "/home/user/.local/share/ombri-recipes"},
      {"home last", "", std::nullopt, std::nullopt, "/home/user/.local/share/ombri-recipes"},
      // Relative roots are taken from the working directory once, so that paths made from
      // them (the shared image cache's) stay right.
      {"relative configured", "device", "/override", "/data", fs::current_path() / "device"},
      {"relative override", "", "device", "/data", fs::current_path() / "device"},
  };
  // A fixed HOME makes the last fallback predictable.
  ScopedEnvironment home("HOME", "/home/user");
  for (const Case& test : cases) {
    // Declared inside the loop, so each case's variables are undone before the next case sets its
    // own.
    ScopedEnvironment override("OMBRI_DEVICE_ROOT", test.override);
    ScopedEnvironment dataHome("XDG_DATA_HOME", test.dataHome);
    configure({.deviceRoot = test.configured, .applicationName = "App"});
    EXPECT_EQ(deviceRoot(), test.expected) << test.name;
  }
  // Resets the configuration so later tests do not inherit the last case's root.
  configure({});
}

TEST(Directories, AreLaidOutUnderTheRootAndCreatedOnDemand) {
  // The name given here is the one the application directory uses under Apps.
  TemporaryDeviceRoot root("OmbriRecipes");
  const fs::path apps = root.path() / "Apps" / "OmbriRecipes";
  EXPECT_EQ(containerURL("group.com.example.shared"),
            root.path() / "AppGroups" / "group.com.example.shared");
  EXPECT_EQ(applicationDirectory(), apps);
  EXPECT_EQ(documentsDirectory(), apps / "Documents");
  EXPECT_EQ(cachesDirectory(), apps / "Library" / "Caches");
  EXPECT_EQ(temporaryDirectory(), apps / "tmp");
  EXPECT_EQ(deviceDirectory(), root.path() / "Device");
  // Each directory exists once it has been asked for, since the calls above create them on demand.
  for (const fs::path& directory :
       {root.path() / "AppGroups" / "group.com.example.shared", apps / "Documents",
        apps / "Library" / "Caches", apps / "tmp", root.path() / "Device"})
    EXPECT_TRUE(fs::is_directory(directory)) << directory;
}

TEST(Container, IsNothingForAnIdentifierThatIsNotOnePlainName) {
  TemporaryDeviceRoot root;
  // Anything other than a single plain name is refused, including empty, dot entries and anything
  // with a slash, so no path can point outside AppGroups.
  for (const char* identifier : {"", ".", "..", "../escape", "group/inner", "/absolute"})
    EXPECT_EQ(containerURL(identifier), std::nullopt) << identifier;
  // The "../escape" attempt created nothing outside the root.
  EXPECT_FALSE(fs::exists(root.path() / "escape"));
}

TEST(Directories, AreNothingWhenTheRootCannotHoldThem) {
  TemporaryDeviceRoot root;
  const fs::path blocked = root.path() / "a-file";
  // A regular file sits where the root should be, so no directory can be made under it.
  std::ofstream(blocked) << "not a folder";
  configure({.deviceRoot = blocked, .applicationName = "TestApp"});
  EXPECT_EQ(containerURL("group.com.example.shared"), std::nullopt);
  EXPECT_EQ(documentsDirectory(), std::nullopt);
  EXPECT_EQ(deviceDirectory(), std::nullopt);
  EXPECT_FALSE(temporaryDirectory().empty()) << "falls back to the system's temporary directory";
}

}  // namespace
}  // namespace platform::files

/*
 * Checks URL scheme registration through the desktop entry file. One test points XDG_DATA_HOME at
 * a fresh temporary folder and compares the whole entry text. Another checks how Exec escapes
 * awkward characters in the program path. A third checks that an unset, empty or relative
 * XDG_DATA_HOME falls back to HOME. ScopedEnvironment sets a variable for one scope and puts back
 * what was there before.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "app/URLSchemeRegistration.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;

// A null value unsets the variable. The destructor restores the old value, or unsets the variable
// if there was none. Only the name pointer is kept, so the caller's string must outlive the
// object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(URLSchemeRegistration, WritesADesktopEntryThatHandsLinksToThisProgram) {
  // mkdtemp rewrites the XXXXXX in place, which is why the pattern lives in a writable
  // std::string.
  std::string pattern = (fs::temp_directory_path() / "ombri-xdg-XXXXXX").string();
  fs::path dataHome = ::mkdtemp(pattern.data());
  ScopedEnvironment xdg("XDG_DATA_HOME", dataHome.c_str());
  auto folder = applicationsFolder();
  // applicationsFolder yields an optional path, dereferenced below once it matches.
  ASSERT_EQ(folder, dataHome / "applications");

  auto entry =
      registerURLScheme("/opt/Ombri Recipes/bin/OmbriRecipes", *folder, DefaultHandlerStep::skip);

  ASSERT_TRUE(entry);
  EXPECT_EQ(*entry, dataHome / "applications/ombrirecipes.desktop");
  std::stringstream text;
  text << std::ifstream(*entry).rdbuf();
  EXPECT_EQ(text.str(),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Ombri Recipes\n"
            "Comment=Open Ombri Recipes links in the running app\n"
            "Exec=\"/opt/Ombri Recipes/bin/OmbriRecipes\" --open-url %u\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "MimeType=x-scheme-handler/ombrirecipes;\n");
  // The temporary folder is removed only when the assertions above did not stop the test first.
  fs::remove_all(dataHome);
}

// Each case checks the expected Exec line. A quote, dollar sign or backtick gets an escaping
// backslash, and that backslash is itself doubled: a"b becomes \\"b. A backslash becomes four, and
// a percent sign is doubled.
TEST(URLSchemeRegistration, QuotesExecArgumentsAsDesktopEntriesRequire) {
  struct Case {
    const char* path;
    const char* exec;
  };
  for (const Case& c : {
           Case{"/bin/a\"b", R"(Exec="/bin/a\\"b" --open-url %u)"},
           Case{"/bin/$x`y", R"(Exec="/bin/\\$x\\`y" --open-url %u)"},
           Case{"/bin/a\\b", R"(Exec="/bin/a\\\\b" --open-url %u)"},
           Case{"/bin/100%", R"(Exec="/bin/100%%" --open-url %u)"},
       }) {
    SCOPED_TRACE(c.path);
    EXPECT_NE(desktopEntryText(c.path).find(std::string(c.exec) + "\n"), std::string::npos)
        << desktopEntryText(c.path);
  }
}

TEST(URLSchemeRegistration, FallsBackToTheHomeFolderWithoutAnAbsoluteDataHome) {
  ScopedEnvironment home("HOME", "/home/someone");
  // Three cases: unset (nullptr), empty, and relative.
  for (const char* dataHome : {static_cast<const char*>(nullptr), "", "relative/path"}) {
    ScopedEnvironment xdg("XDG_DATA_HOME", dataHome);
    EXPECT_EQ(applicationsFolder(), fs::path("/home/someone/.local/share/applications"));
  }
}

}  // namespace
}  // namespace ombri

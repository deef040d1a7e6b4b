/*
 * Tests what registerURLScheme writes under a data home folder: the desktop entry and the MIME
 * package. Also tests the quoting desktopEntryText applies to Exec arguments, the refusal of paths
 * containing line breaks, and how dataHomeFolder falls back when XDG_DATA_HOME is unset, empty or
 * relative. ScopedEnvironment sets or removes one variable for a scope and restores its earlier
 * state afterwards, so no test leaks environment changes into the next.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "app/program/URLSchemeRegistration.h"
#include "platform/files/Locations.h"

namespace ombri {
namespace {

using platform::files::dataHomeFolder;

namespace fs = std::filesystem;

class ScopedEnvironment {
 public:
  // A null `value` removes the variable for the scope. The earlier value is saved first, so the
  // destructor can restore it or remove the variable again.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

std::string fileText(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

TEST(URLSchemeRegistration, WritesADesktopEntryThatHandsLinksToTheAppOnItsDeviceRoot) {
  // mkdtemp fills in the trailing XXXXXX in place, which is why a mutable copy is passed and the
  // returned path is used.
  std::string pattern = (fs::temp_directory_path() / "ombri-xdg-XXXXXX").string();
  fs::path dataHome = ::mkdtemp(pattern.data());
  ScopedEnvironment xdg("XDG_DATA_HOME", dataHome.c_str());
  // Confirms the environment change took effect before the folder is also passed to
  // registerURLScheme directly.
  ASSERT_EQ(dataHomeFolder(), dataHome);

  auto files = registerURLScheme("/opt/Ombri Recipes/bin/OmbriRecipes", "/srv/ombri root", dataHome,
                                 DesktopToolsStep::skip);

  ASSERT_TRUE(files) << files.error();
  EXPECT_EQ(files->desktopEntry, dataHome / "applications/ombrirecipes.desktop");
  // Both paths contain spaces, so the expected Exec line quotes them; %u is the desktop entry
  // field code that receives the link.
  EXPECT_EQ(fileText(files->desktopEntry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Ombri Recipes\n"
            "Comment=Open Ombri Recipes links in the running app\n"
            "Exec=\"/opt/Ombri Recipes/bin/OmbriRecipes\" --device-root \"/srv/ombri root\" "
            "--open-url %u\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "MimeType=x-scheme-handler/ombrirecipes;\n");
  fs::remove_all(dataHome);
}

TEST(URLSchemeRegistration, DeclaresBackupsAsAKindOfZipArchive) {
  std::string pattern = (fs::temp_directory_path() / "ombri-xdg-XXXXXX").string();
  fs::path dataHome = ::mkdtemp(pattern.data());

  auto files = registerURLScheme("/bin/OmbriRecipes", "/root", dataHome, DesktopToolsStep::skip);

  ASSERT_TRUE(files) << files.error();
  EXPECT_EQ(files->mimePackage, dataHome / "mime/packages/ombrirecipes.xml");
  std::string package = fileText(files->mimePackage);
  for (const char* piece :
       {"<mime-type type=\"application/x-ombrirecipes-backup\">",
        "<sub-class-of type=\"application/zip\"/>", "<glob pattern=\"*.ombrirecipesdata\"/>"}) {
    EXPECT_NE(package.find(piece), std::string::npos) << piece;
  }
  fs::remove_all(dataHome);
}

TEST(URLSchemeRegistration, RefusesPathsThatWouldBreakTheEntrysLines) {
  // This folder is never created. A refused path must fail before anything is written, as the
  // final check shows.
  fs::path dataHome = fs::temp_directory_path() / "ombri-xdg-never-written";
  EXPECT_FALSE(registerURLScheme("/bin/a\nb", "/root", dataHome, DesktopToolsStep::skip));
  EXPECT_FALSE(registerURLScheme("/bin/a", "/ro\rot", dataHome, DesktopToolsStep::skip));
  EXPECT_FALSE(fs::exists(dataHome));
}

TEST(URLSchemeRegistration, QuotesExecArgumentsAsDesktopEntriesRequire) {
  struct Case {
    const char* path;
    const char* exec;
  };
  for (const Case& c : {
           // Inside a quoted Exec argument, a double quote, dollar sign, backtick or backslash
           // gets a backslash, and the entry's string escaping then doubles that backslash. A
           // percent sign becomes %%, so "100%" turns into "100%%".
           Case{"/bin/a\"b", R"(Exec="/bin/a\\"b" --device-root "/root" --open-url %u)"},
           Case{"/bin/$x`y", R"(Exec="/bin/\\$x\\`y" --device-root "/root" --open-url %u)"},
           Case{"/bin/a\\b", R"(Exec="/bin/a\\\\b" --device-root "/root" --open-url %u)"},
           Case{"/bin/100%", R"(Exec="/bin/100%%" --device-root "/root" --open-url %u)"},
       }) {
    SCOPED_TRACE(c.path);
    std::string entry = desktopEntryText(c.path, "/root");
    // The appended newline makes the match cover the rest of the line, so no trailing text can
    // slip through.
    EXPECT_NE(entry.find(std::string(c.exec) + "\n"), std::string::npos) << entry;
  }
}

TEST(URLSchemeRegistration, FallsBackToTheHomeFolderWithoutAnAbsoluteDataHome) {
  ScopedEnvironment home("HOME", "/home/someone");
  // Null unsets the variable. The empty and relative values are actually set, and each must still
  // fall back to $HOME/.local/share.
  for (const char* dataHome : {static_cast<const char*>(nullptr), "", "relative/path"}) {
    ScopedEnvironment xdg("XDG_DATA_HOME", dataHome);
    EXPECT_EQ(dataHomeFolder(), fs::path("/home/someone/.local/share"));
  }
}

}  // namespace
}  // namespace ombri

// The base of the custom recipe screen tests: the root screen over the test's own stores (see
// RootTest), with helpers to open the editor for a new recipe, to read a field by its name and
// to make picture files to pick.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/PickedFile.h"
#include "tests/app/root/RootTest.h"

namespace ombri::test {

// The text field (or growing field) named `name`, if one shows.
std::optional<platform::ui::TestNode> textField(const platform::ui::TestHost& host,
                                                const std::string& name);
// Its value, or "(none)" when no such field shows.
std::string fieldValue(const platform::ui::TestHost& host, const std::string& name);

// A width x height picture in the format of `suffix` (".jpg", ".png"...), made by libvips.
std::string pictureBytes(const char* suffix, int width = 64, int height = 48);

class CustomScreenTest : public RootTest {
 protected:
  // Shows the root and opens "New Custom Recipe" from its menu.
  void openNewRecipe();
  // A picked file holding `bytes`, as the host hands uploads over.
  platform::ui::PickedFile picked(const std::string& bytes);
  // Lets the photo conversions finish and the screens redraw.
  void finishImports();
  // The names of the files in the pictures folder.
  std::vector<std::string> pictureFiles() const;
  std::filesystem::path picturesDirectory() const;

 private:
  int pickedCount_ = 0;
};

}  // namespace ombri::test

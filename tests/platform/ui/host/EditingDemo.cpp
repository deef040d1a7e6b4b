// A window served by the browser host for the browser tests of editing lists, the photo picker
// and the file exporter: prints the address to open on standard output, then serves until
// standard input ends. Its screen shows what it received: the rows' order, the picked photos
// with their bytes, and how many exports the browser took.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dispatch/MainQueue.h"
#include "platform/ui/RowEdits.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/host/FixtureHost.h"

namespace {

using namespace platform::ui;

// The bytes of the exported file: every byte value, so the test sees any change in transit.
std::string exportBytes() {
  std::string bytes;
  for (int round = 0; round < 64; ++round) {
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  }
  return bytes;
}

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class EditingDemo : public Screen {
 public:
  explicit EditingDemo(std::filesystem::path exportFile) : exportFile_(std::move(exportFile)) {}

  View body() override {
    return VStack({EditButton(Binding<bool>::to(isEditing_)), Text("Order: " + joined(fruits_)),
                   List({Rows(fruitRows())
                             .onDelete([this](auto indices) { removeRows(fruits_, indices); })
                             .onMove([this](auto from, auto to) { moveRows(fruits_, from, to); })})
                       .editMode(Binding<bool>::to(isEditing_)),
                   PhotosPicker(Label("Add Photos", "photo"),
                                [this](std::vector<PickedFile> photos) { picked(photos); }),
                   Text("Picked: " + joined(picked_)),
                   Button("Export",
                          [this] {
                            exporting_ = FileDownload{exportFile_, "Fruit list.bin"};
                          }),
                   Text("Exported: " + std::to_string(exports_))})
        .fileExporter(Binding<std::optional<FileDownload>>::to(exporting_), [this] { ++exports_; });
  }

 private:
  LazyRows fruitRows() {
    return {fruits_.size(), [this](std::size_t i) { return fruits_[i]; },
            [this](std::size_t i) { return Text(fruits_[i]); }};
  }
  void picked(const std::vector<PickedFile>& photos) {
    picked_.clear();
    for (const auto& photo : photos)
      picked_.push_back(photo.fileName() + "=" + contentsOf(photo.path()));
  }
  static std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
  }

  std::filesystem::path exportFile_;
  std::vector<std::string> fruits_{"Apple", "Banana", "Cherry"};
  std::vector<std::string> picked_;
  std::optional<FileDownload> exporting_;
  int exports_ = 0;
  bool isEditing_ = false;
};

}  // namespace

int main() {
  auto& mainQueue = platform::dispatch::MainQueue::shared();
  mainQueue.bind();
  std::string pattern = (std::filesystem::temp_directory_path() / "ombri-editing-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const std::filesystem::path folder = pattern;
  std::ofstream(folder / "export.bin", std::ios::binary) << exportBytes();
  int status = 0;
  {
    Window window([file = folder / "export.bin"] { return std::make_unique<EditingDemo>(file); });
    status =
        platform::ui::test::serveUntilInputEnds(window, {.port = 0,
                                                         .title = "Editing fixture",
                                                         .picturesDirectory = {},
                                                         .imageDownloader = nullptr,
                                                         .uploadsDirectory = folder / "uploads"});
  }
  mainQueue.shutDown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}

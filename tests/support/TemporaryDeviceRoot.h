// A fresh device root for one test: created empty, configured as the process's root with the
// given application name, removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/files/FilesConfiguration.h"

namespace platform::files::testing {

class TemporaryDeviceRoot {
 public:
  explicit TemporaryDeviceRoot(std::string applicationName = "TestApp") {
    std::string pattern = (std::filesystem::temp_directory_path() / "ombri-root-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    configure({.deviceRoot = path_, .applicationName = std::move(applicationName)});
  }
  ~TemporaryDeviceRoot() {
    configure({});
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDeviceRoot(const TemporaryDeviceRoot&) = delete;
  TemporaryDeviceRoot& operator=(const TemporaryDeviceRoot&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::files::testing

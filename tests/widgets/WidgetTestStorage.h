// The widget tests' fixture: a fresh device root filled through the real stores (the stored
// catalogue workbook, the custom recipe store and its pictures, the shared image cache), the
// main queue bound to the test's thread, and picture addresses on loopback allowed.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/CustomRecipe.h"
#include "platform/log/Log.h"
#include "tests/support/TemporaryDeviceRoot.h"
#include "widgets/ProviderEnvironment.h"

namespace ombri::test {

// One catalogue row: name, id and feature picture; an absent id leaves the cell out.
struct CatalogueRow {
  std::string name;
  std::optional<std::string> id;
  std::string featurePicture;
};

class WidgetStorageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stores a workbook of these rows as the app does after a download.
  void storeCatalogue(const std::vector<CatalogueRow>& rows);
  // Saves a custom recipe with one picture file of these bytes through the custom recipe store.
  CustomRecipe saveCustomRecipe(const std::string& id, const std::string& name,
                                const std::string& pictureBytes);
  // Puts `bytes` into the shared image cache under `address`, as the app's prefetch does.
  void cachePicture(const std::string& address, const std::string& bytes);
  // The live environment with the clock fixed at `now`.
  static ProviderEnvironment environmentAt(std::chrono::system_clock::time_point now);

  platform::log::ScopedLogCapture log_;
  std::unique_ptr<platform::files::testing::TemporaryDeviceRoot> root_;
};

// A picture that no server and no cache can give: a loopback port where nothing listens.
std::string unreachablePictureAddress(const std::string& name);

}  // namespace ombri::test

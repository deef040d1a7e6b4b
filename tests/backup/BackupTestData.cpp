/*
 * Builds sample personal data for backup tests, writes it through the stores' own operations and
 * reads it back from what the stores keep, so two devices can be compared with PersonalData's
 * equality. The sample has a picture shared by both custom recipes and one used by the first only,
 * favourites mixing catalogue ids with a custom recipe's id, and notes including an empty one.
 * storePersonalData and applyRestoreAndSettle drain the device's background work before returning,
 * so a later storedPersonalData read sees finished writes. folderContents flattens a folder tree
 * into a map of relative paths to bytes.
 */
#include "tests/backup/BackupTestData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backup/BackupsManager.h"
#include "core/ExcelHeader.h"
#include "core/Recipe.h"
#include "platform/files/Uuid.h"
#include "platform/image/Image.h"
#include "tests/support/TestImages.h"

namespace ombri::test {
namespace {

namespace fs = std::filesystem;

constexpr int kJpegQuality = 80;

// Only the id cell is filled; that is all storePersonalData hands to addFavorite.
Recipe catalogueRecipe(const std::string& id) {
  Recipe recipe;
  recipe.dict.set(ExcelHeader::RecipeID, id);
  return recipe;
}

// Reads the whole file as binary; a file that cannot be opened yields an empty string.
std::string fileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace

std::string pngPictureBytes() { return pngBytes(3, 2); }

std::string jpegBytes() {
  // The JPEG comes from decoding a 4x3 PNG and encoding it at quality 80; failures are recorded
  // with EXPECT.
  auto image = platform::image::Image::decode(pngBytes(4, 3));
  EXPECT_TRUE(image);
  auto jpeg = image->jpegData(kJpegQuality);
  EXPECT_TRUE(jpeg);
  return *jpeg;
}

// The UUID keeps names from separate calls apart, so the shared and the own picture differ.
std::string newPictureName() { return platform::files::uuidString() + ".jpg"; }

PersonalData samplePersonalData() {
  const std::string shared = newPictureName();
  const std::string own = newPictureName();
  CustomRecipe first = CustomRecipe::make();
  first.name = "Harbour at dusk";
  first.recipeDict = {{"Saturation", "+2"}, {"Image Setting", "Positive Film"}};
  first.orderType = OrderType::GRIV;
  // The shared picture is listed by both recipes, so a picture used twice is covered.
  first.imageFilenames = {shared, own};
  CustomRecipe second = CustomRecipe::make();
  // Escaped quotes and multibyte UTF-8 bytes exercise text encoding in the records.
  second.name = "Snow, \"quiet\" \xE2\x9D\x84";
  second.imageFilenames = {shared};
  return PersonalData{
      .favorites = {"12", "40", first.id},
      .favoriteColors = {{"12", FavoritesColor::blue}, {first.id, FavoritesColor::purple}},
      .notes = {{"12", "Bright days,\nlow sun"}, {"40", ""}, {first.id, "My own"}},
      .customRecipes = {first, second},
      .pictures = {{shared, jpegBytes()}, {own, pngPictureBytes()}}};
}

void storePersonalData(StoreTestDevice& device, DataObserver& catalogue,
                       CustomRecipesObserver& customRecipes, const PersonalData& data) {
  for (const std::string& id : data.favorites) catalogue.addFavorite(catalogueRecipe(id));
  for (const FavoritesColorPair& pair : data.favoriteColors)
    catalogue.setFavoriteColor(pair.recipeId, pair.color);
  for (const auto& [id, text] : data.notes) DataObserver::setRecipeNote(text, id);
  for (const auto& [name, bytes] : data.pictures)
    CustomRecipesObserver::saveCustomRecipeImage(bytes, name, [](const std::string&) {});
  customRecipes.saveCustomRecipes(data.customRecipes);
  // A single drain after all writes, so background saves finish before the caller reads.
  device.drain();
}

PersonalData storedPersonalData(const StoreTestDevice& device) {
  PersonalData data{.favorites = DataObserver::loadStoredFavorites(),
                    .favoriteColors = DataObserver::loadStoredFavoriteColors(),
                    .notes = BackupsManager::collectNotes(),
                    .customRecipes = CustomRecipesObserver::loadStoredCustomRecipes()};
  std::error_code error;
  // The pictures folder may not exist yet; the error_code form returns false instead of throwing.
  if (fs::is_directory(device.picturesDirectory(), error)) {
    for (const auto& entry : fs::directory_iterator(device.picturesDirectory()))
      data.pictures[entry.path().filename().string()] = fileBytes(entry.path());
  }
  return data;
}

platform::Expected<RestoreOutcome, BackupError> applyRestoreAndSettle(
    StoreTestDevice& device, const RestoreDataLoad& load, DataObserver& catalogue,
    CustomRecipesObserver& customRecipes) {
  std::optional<platform::Expected<RestoreOutcome, BackupError>> applied;
  // The callback stores the result, and waitUntil watches for it.
  BackupsManager::applyRestore(
      load, [&applied](auto result) { applied.emplace(std::move(result)); }, catalogue,
      customRecipes);
  EXPECT_TRUE(device.waitUntil([&] { return applied.has_value(); }));
  // Draining afterwards lets the clean-up that the restore's save starts finish too.
  device.drain();
  // With no answer in time, a notStored error is returned, so callers see a failure rather than
  // nothing.
  if (!applied) return platform::Unexpected(BackupError{BackupErrorKind::notStored, "no answer"});
  return std::move(*applied);
}

std::map<std::string, std::string> folderContents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string relative = fs::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      // A folder maps to an empty value under a trailing "/", so empty folders count too:
      // "a/b.jpg" holds bytes and "a/" holds "".
      contents[relative + "/"] = "";
    } else {
      contents[relative] = fileBytes(entry.path());
    }
  }
  return contents;
}

}  // namespace ombri::test

/*
 * Implements the ombri-backup command line. runBackupTool parses exactly one subcommand with CLI11
 * and hands it to create or inspect. Each failure goes through fail, which writes one prefixed
 * line to err and returns status 1. create points the platform's file locations at the chosen
 * device root before BackupsManager builds and writes the archive. inspect loads an archive into
 * the system temporary folder, and loadJson turns what it holds into one JSON object that is
 * printed to out.
 */
#include "tools/backup/BackupTool.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "backup/BackupsManager.h"
#include "core/FavoritesColorPairCoding.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/files/Locations.h"
#include "platform/json/JsonCoding.h"

namespace ombri::tools {
namespace {

namespace fs = std::filesystem;
using platform::Expected;
using platform::Unexpected;

// This name is passed to the file configuration together with the device root.
constexpr std::string_view kApplicationName = "OmbriRecipes";
constexpr int kStatusFailure = 1;

int fail(std::ostream& err, const std::string& why) {
  err << "ombri-backup: " << why << '\n';
  return kStatusFailure;
}

// configure must run before deviceRoot() is read, so that the root checked below reflects the
// --device-root option.
int create(const std::string& deviceRoot, const fs::path& file, std::ostream& err) {
  platform::files::configure(
      {.deviceRoot = deviceRoot, .applicationName = std::string(kApplicationName)});
  const fs::path root = platform::files::deviceRoot();
  // Using the error_code overloads keeps the filesystem calls from throwing; a path that cannot be
  // checked counts as not a directory.
  std::error_code error;
  // Backing up a root that is not there would only make an empty one.
  if (!fs::is_directory(root, error)) return fail(err, "no device root at " + root.string());
  auto backup = BackupsManager::makeBackupFile();
  if (!backup) return fail(err, backup.error().description);
  // A write failure is reported with its description; a successful create prints nothing.
  if (auto written = backup->write(file); !written) return fail(err, written.error().description);
  return 0;
}

// The custom recipes are encoded with Unix-epoch dates and then parsed back, so they nest as JSON
// values rather than as one string. A failure at either step becomes the error text.
// nlohmann::json keeps object keys sorted, so the printed keys come out in alphabetical order, not
// the order written here.
Expected<nlohmann::json, std::string> loadJson(const RestoreDataLoad& load) {
  auto recipes = encodeCustomRecipes(load.customRecipes, platform::json::DateEpoch::unix1970);
  if (!recipes) return Unexpected(recipes.error().description);
  auto recipesDocument = platform::json::parse(*recipes);
  if (!recipesDocument) return Unexpected(recipesDocument.error().description);
  nlohmann::json colors = nlohmann::json::array();
  for (const FavoritesColorPair& pair : load.favoriteColors) colors.push_back(toJson(pair));
  return nlohmann::json{{"favorites", favoritesListJson(load.favorites)},
                        {"favoriteColors", std::move(colors)},
                        {"notes", notesMapJson(load.notes)},
                        {"customRecipes", std::move(*recipesDocument)},
                        {"images", load.pictures},
                        {"summary", BackupsManager::restoreSummary(load)}};
}

int inspect(const fs::path& file, std::ostream& out, std::ostream& err) {
  std::error_code error;
  // The archive is unpacked under this folder; when no temporary folder can be found, inspect
  // fails before anything is read.
  const fs::path temporary = fs::temp_directory_path(error);
  if (error) return fail(err, "no temporary folder: " + error.message());
  auto load = BackupsManager::loadBackup(file, temporary);
  if (!load) return fail(err, load.error().description);
  auto document = loadJson(*load);
  if (!document) return fail(err, document.error());
  // Encoding can fail too, and then nothing reaches out.
  auto text = platform::json::encode(*document);
  if (!text) return fail(err, text.error().description);
  out << *text << '\n';
  return 0;
}

}  // namespace

int runBackupTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Makes and inspects Ombri Recipes backup archives, as the app does."};
  // A positive count makes CLI11 require exactly that many subcommands, so the program must be
  // called with create or with inspect.
  app.require_subcommand(1);
  std::string deviceRoot;
  // Both subcommands bind their FILE to this one string, which is safe to share because only one
  // subcommand is parsed per run.
  std::string file;
  CLI::App* createCommand =
      app.add_subcommand("create", "write the app's backup archive of the stored data to FILE");
  createCommand->add_option("--device-root", deviceRoot,
                            "folder holding everything the app stores (default: "
                            "$OMBRI_DEVICE_ROOT, else $XDG_DATA_HOME/ombri-recipes)");
  createCommand->add_option("FILE", file, "the archive to write")->required();
  CLI::App* inspectCommand =
      app.add_subcommand("inspect", "print what the archive FILE holds as one JSON object");
  inspectCommand->add_option("FILE", file, "the archive to read")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // app.exit prints the help or the parse error to the given streams and returns the matching
    // status, which covers --help as well as bad arguments.
    return app.exit(error, out, err);
  }
  if (createCommand->parsed()) return create(deviceRoot, file, err);
  // Exactly one subcommand is required and parsing succeeded, so when create was not parsed,
  // inspect was.
  return inspect(file, out, err);
}

}  // namespace ombri::tools

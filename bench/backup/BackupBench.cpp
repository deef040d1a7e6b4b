// The backup against `zip -0 -r -q` of the same data and the restore's unpack against
// `unzip -q`, side by side in one run, and (`peak`) the peak memory of one backup including its
// download through the browser host. See bench/README.md.
//
//   bench_backup [PICTURES [MEGABYTES [ROUNDS]]]     # 200 3 5
//   bench_backup peak [PICTURES [MEGABYTES]]
#include <httplib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backup/BackupsManager.h"
#include "core/CustomRecipesObserver.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/files/Locations.h"
#include "platform/files/Uuid.h"
#include "platform/ui/Frame.h"
#include "platform/ui/host/AccessToken.h"
#include "platform/ui/host/FrameStream.h"
#include "platform/ui/host/HostServer.h"
#include "platform/zip/UnzipArchive.h"

// Passed to posix_spawnp in runProgram, so zip and unzip run with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How many pictures each custom recipe names in prepareDevice: 200 pictures make 20 recipes, and
// 205 make 21, with the last holding 5.
constexpr std::size_t kPicturesPerRecipe = 10;

// Command-line settings. The defaults match the usage line above, and main replaces them in order
// with the positional arguments.
struct Setup {
  int pictures = 200;
  int megabytes = 3;
  int rounds = 5;
};

// Pictures are kept between runs under this folder. An unset or empty OMBRI_BENCH_DATA falls back
// to bench-data in the current folder.
fs::path dataFolder() {
  if (const char* folder = std::getenv("OMBRI_BENCH_DATA"); folder && *folder)
    return fs::path(folder) / "backup";
  return fs::current_path() / "bench-data" / "backup";
}

// A device root whose pictures folder holds `setup.pictures` pictures of `setup.megabytes`
// (random bytes behind a JPEG signature, written once), and custom recipes naming them.
ombri::BackupSources prepareDevice(const Setup& setup) {
  // Each picture count and size gets its own device folder, so a run with other settings generates
  // its own pictures instead of mixing sizes.
  const fs::path root = dataFolder() / ("device-" + std::to_string(setup.pictures) + "x" +
                                        std::to_string(setup.megabytes));
  fs::create_directories(root);
  // Must come before the images-directory calls below, because they resolve their folder from this
  // configuration.
  platform::files::configure({.deviceRoot = root, .applicationName = "OmbriRecipes"});
  (void)ombri::CustomRecipesObserver::ensureImagesDirectory();
  const fs::path pictures = *ombri::CustomRecipesObserver::imagesDirectoryURL();
  // Pictures already on disk count toward the target, so later runs write none. A folder holding
  // more than `setup.pictures` keeps them all, and all of them are used.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(pictures))
    names.push_back(entry.path().filename().string());
  // A fixed seed, so every generation pass writes the same byte sequence.
  std::mt19937_64 random(42);
  // Whole mebibytes: 3 gives 3,145,728 bytes, a multiple of 8, so the word loop below fills every
  // byte.
  const std::size_t bytes = static_cast<std::size_t>(setup.megabytes) << 20;
  while (names.size() < static_cast<std::size_t>(setup.pictures)) {
    std::string picture(bytes, '\0');
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
      const std::uint64_t word = random();
      std::memcpy(picture.data() + i, &word, 8);
    }
    // Only the first four bytes change; the rest of the picture stays random.
    picture.replace(0, 4, "\xFF\xD8\xFF\xE0", 4);
    names.push_back(platform::files::uuidString() + ".jpg");
    std::ofstream(pictures / names.back(), std::ios::binary) << picture;
  }
  // Directory order is unspecified, so sorting keeps the split into recipes the same on every run
  // over the same folder.
  std::sort(names.begin(), names.end());
  ombri::BackupSources sources;
  for (std::size_t i = 0; i < names.size(); i += kPicturesPerRecipe) {
    ombri::CustomRecipe recipe = ombri::CustomRecipe::make();
    recipe.name = "Recipe " + std::to_string(i / kPicturesPerRecipe);
    // Takes up to ten names starting at position i; std::min clips the last recipe at the end of
    // the list.
    recipe.imageFilenames.assign(names.begin() + static_cast<std::ptrdiff_t>(i),
                                 names.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                     i + kPicturesPerRecipe, names.size())));
    sources.customRecipes.push_back(std::move(recipe));
  }
  sources.favorites = {"A01", "A02"};
  return sources;
}

// Runs a program found by posix_spawnp inside `directory` and waits for it. It returns the spawn
// error number when the program cannot start, and otherwise the raw wait status, which is 0 only
// for a normal exit with code 0.
int runProgram(const std::vector<std::string>& arguments, const fs::path& directory) {
  std::vector<char*> argv;
  // The pointers stay valid while `arguments` lives; the cast only satisfies posix_spawn's
  // non-const signature.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sets the child's working folder, so zip's "." refers to the folder being packed.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t child = 0;
  int status = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) return status;
  ::waitpid(child, &status, 0);
  return status;
}

double seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sorts a copy of the values. With an even count this returns the upper middle value: four rounds
// give the third smallest.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Reports on stderr and ends the whole run with status 1.
void fail(const std::string& why) {
  std::fprintf(stderr, "bench_backup: %s\n", why.c_str());
  std::exit(1);
}

// The folder `zip` packs: the backup's own contents, pictures hard-linked in as the backup does.
fs::path zipInput(const ombri::BackupSources& sources, const fs::path& scratch) {
  // A real backup is unpacked, so zip gets exactly the files and layout that the backup writes.
  auto made = ombri::BackupsManager::makeBackupFile(sources);
  if (!made) fail(made.error().description);
  const fs::path input = scratch / "zip-input";
  fs::remove_all(input);
  if (auto unpacked = platform::zip::unzipArchive(made->path, input); !unpacked)
    fail(unpacked.error().description);
  // The pictures themselves, not copies: the same files both sides read.
  const fs::path pictures = *ombri::CustomRecipesObserver::imagesDirectoryURL();
  for (const auto& entry : fs::directory_iterator(input / "images")) {
    // The unpacked copy has to go first, because create_hard_link fails when the link path already
    // exists.
    fs::remove(entry.path());
    fs::create_hard_link(pictures / entry.path().filename(), entry.path());
  }
  return input;
}

int compare(const Setup& setup) {
  const ombri::BackupSources sources = prepareDevice(setup);
  const fs::path scratch = platform::files::temporaryDirectory() / "bench";
  // The scratch folder is emptied at the start, so leftovers from an earlier run that stopped in
  // fail() are not measured.
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path input = zipInput(sources, scratch);
  // One timing per round for each side, reduced to medians at the end.
  std::vector<double> backup, zip, unpack, unzip;
  for (int round = 0; round < setup.rounds; ++round) {
    const fs::path zipped = scratch / "zipped.zip";
    // zip adds to an archive that already exists, so each round starts without one.
    fs::remove(zipped);
    zip.push_back(seconds([&] {
      if (runProgram({"zip", "-0", "-r", "-q", zipped.string(), "."}, input) != 0)
        fail("zip failed");
    }));
    // Filled inside the timed lambda and read by both unpack steps of the same round. Each round's
    // new backup replaces the previous one.
    std::optional<ombri::BackupFile> made;
    backup.push_back(seconds([&] {
      auto file = ombri::BackupsManager::makeBackupFile(sources);
      if (!file) fail(file.error().description);
      made = std::move(*file);
    }));
    const fs::path ours = scratch / "unpacked-ours";
    const fs::path theirs = scratch / "unpacked-unzip";
    // Both targets start empty in every round, so neither tool meets files it would have to
    // overwrite.
    fs::remove_all(ours);
    fs::remove_all(theirs);
    // unzip runs before our unpack in each round, and both read the archive that the backup just
    // wrote.
    unzip.push_back(seconds([&] {
      if (runProgram({"unzip", "-q", made->path.string(), "-d", theirs.string()}, scratch) != 0)
        fail("unzip failed");
    }));
    unpack.push_back(seconds([&] {
      if (auto unpacked = platform::zip::unzipArchive(made->path, ours); !unpacked)
        fail(unpacked.error().description);
    }));
    std::printf("round %d: backup %.3f s, zip -0 %.3f s | unpack %.3f s, unzip %.3f s\n", round + 1,
                backup.back(), zip.back(), unpack.back(), unzip.back());
    fs::remove_all(ours);
    fs::remove_all(theirs);
  }
  std::printf("%d pictures of %d MB, %d rounds, medians:\n", setup.pictures, setup.megabytes,
              setup.rounds);
  // A ratio above 1 means ours is slower than the command-line tool: 2.40 s against 2.00 s prints
  // 1.20.
  std::printf("  backup %.3f s / zip -0 -r -q %.3f s = %.2f\n", median(backup), median(zip),
              median(backup) / median(zip));
  std::printf("  unpack %.3f s / unzip -q %.3f s = %.2f\n", median(unpack), median(unzip),
              median(unpack) / median(unzip));
  fs::remove_all(scratch);
  return 0;
}

// The process's high-water resident size, in kilobytes on Linux. It never goes down, so each later
// reading only shows how far a step raised the peak.
long peakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One backup, then its download through the browser host's route to a loopback client that
// throws the bytes away, as the app hands it to the browser.
int peak(const Setup& setup) {
  const ombri::BackupSources sources = prepareDevice(setup);
  const long before = peakKilobytes();
  auto made = ombri::BackupsManager::makeBackupFile(sources);
  if (!made) fail(made.error().description);
  const long afterBackup = peakKilobytes();

  namespace host = platform::ui::host;
  auto frames = std::make_shared<host::FrameStream>();
  frames->publish(platform::ui::Frame{.html = "<p>bench</p>", .sequence = 1});
  host::HostServerCallbacks callbacks;
  // Answers every download request with the backup just made, whatever the request names. `made`
  // is captured by reference and outlives the server.
  callbacks.download = [&made](std::string, auto answer) {
    answer(platform::ui::FileDownload{made->path, made->filename, "application/zip"});
  };
  host::HostServer server(frames, {}, callbacks);
  auto token = host::AccessToken::generate();
  if (!token) fail(token.error());
  // Read before the token is moved into start(), because the download URL below begins with the
  // token text.
  const std::string prefix = "/" + token->text();
  auto port = server.start(std::move(*token));
  if (!port) fail(port.error());
  httplib::Client client("127.0.0.1", *port);
  // A long read timeout, so a large archive is not cut off by the client.
  client.set_read_timeout(std::chrono::seconds(120));
  std::uintmax_t received = 0;
  // The receiver only counts the bytes and returns true to keep reading, so the client holds no
  // copy of the archive.
  auto result =
      client.Get(prefix + "/download?control=backup", [&received](const char*, std::size_t length) {
        received += length;
        return true;
      });
  // Stopped before the checks, because fail() exits without stopping it.
  server.stop();
  if (!result || result->status != 200) fail("the download failed");
  // The byte count must match the archive on disk; a shorter stream means the transfer ended
  // early.
  if (received != fs::file_size(made->path)) fail("the download was cut short");
  std::printf("archive %.1f MiB, downloaded %.1f MiB\n", fs::file_size(made->path) / 1048576.0,
              received / 1048576.0);
  std::printf("peak RSS: before %.1f MiB, after the backup %.1f MiB, after the download %.1f MiB\n",
              before / 1024.0, afterBackup / 1024.0, peakKilobytes() / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // "peak" as the first argument selects the memory run and is then dropped, so the numbers that
  // follow mean the same in both modes. std::stoi throws on non-numeric input.
  const bool peakMode = !arguments.empty() && arguments.front() == "peak";
  if (peakMode) arguments.erase(arguments.begin());
  Setup setup;
  if (arguments.size() > 0) setup.pictures = std::stoi(arguments[0]);
  if (arguments.size() > 1) setup.megabytes = std::stoi(arguments[1]);
  if (arguments.size() > 2) setup.rounds = std::stoi(arguments[2]);
  return peakMode ? peak(setup) : compare(setup);
}

// Where and when a backup is made; the defaults are the device's. Tests fix the moment and the
// time zone, the command-line tool its temporary folder.
//
//   BackupOptions options{.now = [] { return fixedMoment; }, .timeZoneIdentifier =
//   "Europe/Berlin"};
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace ombri {

struct BackupOptions {
  // The moment that dates the archive's name; the system clock when empty.
  std::function<std::chrono::system_clock::time_point()> now{};
  // An IANA time zone ("Europe/Berlin"); empty: the device's current one.
  std::string timeZoneIdentifier{};
  // Where the working files go (removed afterwards); empty: the app's temporary directory.
  std::filesystem::path temporaryFolder{};
};

}  // namespace ombri

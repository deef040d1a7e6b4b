// The user's data is the user's alone: files and folders under the device root are created
// readable by their owner only, whatever the umask. Each program also narrows its umask first
// thing in main, so that files made by libraries on their own (SQLite, caches) follow suit.
//
//   int main(int argc, char** argv) {
//     platform::files::restrictNewFilesToOwner();
//     ...
//   if (auto tightened = platform::files::makePrivate(file); tightened && *tightened) log(...);
#pragma once

#include <sys/types.h>

#include <filesystem>

#include "platform/base/Expected.h"
#include "platform/files/FileError.h"

namespace platform::files {

// The modes of the files and folders the platform layer creates.
inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateDirectoryMode = 0700;

// Sets the process's umask to 077, so that everything it creates from now on (by any code) is
// its owner's alone. Call it at the very start of main, before any thread starts.
void restrictNewFilesToOwner();

// Takes every permission of group and others from an existing regular file that the user owns
// (a link is not followed). True when the file had some and lost them, false when it was
// private already. Safe on files that SQLite or another library of this process has open and
// locked: the file is never opened for reading or writing.
Expected<bool, FileError> makePrivate(const std::filesystem::path& path);

}  // namespace platform::files

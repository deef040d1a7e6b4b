// Why writing or unpacking an archive failed: a kind for code and tests to branch on, and one
// readable sentence for the log. Every failure of the ZIP layer is such a value; nothing throws.
//
//   if (auto unpacked = platform::zip::unzipArchive(picked, folder); !unpacked)
//     platform::log::write(unpacked.error().description);
#pragma once

#include <string>
#include <string_view>

namespace platform::zip {

enum class ZipErrorKind {
  unreadableArchive,  // not a ZIP archive, or its directories are damaged or disagree
  tooManyEntries,     // more entries than the limit
  unsafeName,         // empty, absolute, "..", ".", backslash, NUL, drive letter, too long
  linkEntry,          // a symbolic link
  specialEntry,       // a device, pipe or socket, or a kind at odds with the name
  duplicateEntry,     // two entries for one path, or a file where a folder must be
  encryptedEntry,     // any encryption
  unsupportedMethod,  // neither stored nor deflated
  tooLarge,           // declared sizes over the limits
  compressionBomb,    // a deflated entry that claims to grow beyond a sane ratio
  sizeMismatch,       // data longer or shorter than its header declares
  checksumMismatch,   // data whose CRC-32 differs from the declared one
  destinationExists,  // the folder to unpack into is already there (or a link is)
  fileSystem,         // reading or writing the disk failed
};

struct ZipError {
  ZipErrorKind kind;
  std::string description;  // one readable sentence, fit for the process log
};

// `name` in double quotes for a log line, with control characters, quotes and backslashes
// written as \xNN, so that a hostile entry name cannot forge or break log lines.
std::string quotedName(std::string_view name);

}  // namespace platform::zip

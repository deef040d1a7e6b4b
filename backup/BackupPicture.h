// The one rule for a custom recipe picture inside a backup: named as the pictures editor names
// it (a UUID text and ".jpg") and holding a whole JPEG or PNG image. The writer leaves out a
// picture that breaks it, so that every backup it writes can be restored; the reader refuses an
// archive that holds one.
//
//   if (auto problem = backupPictureProblem(name, bytes)) log(*problem);
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ombri {

// No picture the pictures editor writes comes near this; a larger one is refused unread.
inline constexpr std::size_t kMaxBackupPictureBytes = 64u << 20;

// True for a UUID text in its 8-4-4-4-12 hexadecimal form followed by ".jpg".
bool isBackupPictureName(std::string_view name);

// Why the picture `name` with `bytes` cannot be in a backup, as a sentence for the log; nothing
// when it can. Decodes every pixel, so a truncated or damaged image is caught too.
std::optional<std::string> backupPictureProblem(std::string_view name, std::string bytes);

// The writer's cheap form of the same check, for a picture file of the pictures folder: its
// name, that it is a regular file within the size cap, and the JPEG or PNG signature. The
// pictures there were checked whole when they were made or restored; decoding hundreds of them
// again would make a backup many times slower than copying them.
std::optional<std::string> backupPictureFileProblem(std::string_view name,
                                                    const std::filesystem::path& file);

}  // namespace ombri

// Path-free folder calls for the ZIP layer: every name is opened relative to a descriptor of its
// parent folder, one component at a time, and no symbolic link is ever followed, so a link
// planted inside a folder being packed or unpacked cannot lead outside it. Internal.
//
//   auto images = openFolderBeneath(root.get(), "images", MissingFolders::create);
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/files/FileDescriptor.h"
#include "platform/zip/ZipError.h"

namespace platform::zip {

enum class MissingFolders { fail, create };

// Opens the folder at `relative` ("a/b"; "" is `root` itself) beneath the folder open at `root`.
// With MissingFolders::create, each missing folder is made, 0700.
Expected<files::FileDescriptor, ZipError> openFolderBeneath(int root, std::string_view relative,
                                                            MissingFolders missing);

// The names inside the folder open at `folder`, sorted, without "." and "..".
Expected<std::vector<std::string>, ZipError> folderNames(int folder);

// Removes the folder at `path` and everything in it, links themselves rather than their
// targets. Best effort: what cannot be removed stays.
void removeFolderTree(const std::filesystem::path& path);

}  // namespace platform::zip

// The file name by which the window's picture route serves a custom recipe's picture: its
// address must be a file directly inside the custom recipe pictures folder, the one folder the
// host serves pictures from.
//
//   if (auto name = customPictureName(address)) return Image::file(*name);
#pragma once

#include <optional>
#include <string>

#include "platform/url/Url.h"

namespace ombri {

// Nothing for a web address, a file elsewhere or in a subfolder, or a name that is not a plain
// file name.
std::optional<std::string> customPictureName(const platform::url::Url& address);

}  // namespace ombri

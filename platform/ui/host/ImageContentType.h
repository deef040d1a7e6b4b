// The Content-Type of image bytes, told by their first bytes rather than by a name or a
// server's word: the host serves downloaded and picked pictures only as the image they are.
#pragma once

#include <optional>
#include <string_view>

namespace platform::ui::host {

// "image/jpeg", "image/png", "image/gif", "image/webp", "image/avif", "image/heic",
// "image/bmp" or "image/tiff"; nothing for anything else, SVG included (a picture that could
// carry script is not served).
std::optional<std::string_view> sniffImageContentType(std::string_view bytes);

}  // namespace platform::ui::host

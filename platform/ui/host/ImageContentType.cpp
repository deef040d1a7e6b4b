/*
 * Tells an image's Content-Type from its leading bytes. Fixed signatures in the table are tried in
 * order and the first match wins, then the WebP test, then the brand of an ISO media box. Bytes
 * too short for a test just fail that test, so empty or truncated input yields nothing.
 */
#include "platform/ui/host/ImageContentType.h"

#include <array>

namespace platform::ui::host {
namespace {

using namespace std::string_view_literals;

struct Signature {
  std::size_t offset;
  std::string_view bytes;
  std::string_view contentType;
};

constexpr std::array kSignatures = {
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"},
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "image/png"},
    Signature{0, "GIF87a"sv, "image/gif"},
    Signature{0, "GIF89a"sv, "image/gif"},
    Signature{0, "BM"sv, "image/bmp"},
    Signature{0, "II*\0"sv, "image/tiff"},
    Signature{0, "MM\0*"sv, "image/tiff"},
};

// The length test runs first, so substr is never asked for a range past the end; e.g. 3 bytes
// never match a 4-byte marker.
bool hasAt(std::string_view bytes, std::size_t offset, std::string_view expected) {
  return bytes.size() >= offset + expected.size() &&
         bytes.substr(offset, expected.size()) == expected;
}

// ISO base media files (HEIF, AVIF) name their kind in the "ftyp" box's major brand.
std::optional<std::string_view> isoMediaType(std::string_view bytes) {
  if (!hasAt(bytes, 4, "ftyp")) return std::nullopt;
  // With 8 to 11 bytes, "ftyp" can match but no brand fits, so the brand stays empty, matches no
  // branch below and gives nothing.
  std::string_view brand = bytes.size() >= 12 ? bytes.substr(8, 4) : std::string_view{};
  if (brand == "avif" || brand == "avis") return "image/avif";
  if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" || brand == "mif1" ||
      brand == "msf1") {
    return "image/heic";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> sniffImageContentType(std::string_view bytes) {
  for (const Signature& signature : kSignatures) {
    if (hasAt(bytes, signature.offset, signature.bytes)) return signature.contentType;
  }
  // Needs two markers at separate offsets, which a single table entry cannot express.
  if (hasAt(bytes, 0, "RIFF") && hasAt(bytes, 8, "WEBP")) return "image/webp";
  return isoMediaType(bytes);
}

}  // namespace platform::ui::host

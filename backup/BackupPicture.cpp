#include "backup/BackupPicture.h"

#include <array>
#include <cctype>

#include "platform/image/Image.h"
#include "platform/zip/ZipError.h"

namespace ombri {
namespace {

constexpr std::string_view kPictureExtension = ".jpg";
constexpr std::array<std::size_t, 5> kUuidGroupLengths = {8, 4, 4, 4, 12};

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool isUuidText(std::string_view text) {
  std::size_t position = 0;
  for (std::size_t group = 0; group < kUuidGroupLengths.size(); ++group) {
    if (group > 0) {
      if (position >= text.size() || text[position] != '-') return false;
      ++position;
    }
    for (std::size_t i = 0; i < kUuidGroupLengths[group]; ++i, ++position) {
      if (position >= text.size() || !isHexDigit(text[position])) return false;
    }
  }
  return position == text.size();
}

}  // namespace

bool isBackupPictureName(std::string_view name) {
  return name.ends_with(kPictureExtension) &&
         isUuidText(name.substr(0, name.size() - kPictureExtension.size()));
}

std::optional<std::string> backupPictureProblem(std::string_view name, std::string bytes) {
  if (!isBackupPictureName(name))
    return "The picture " + platform::zip::quotedName(name) +
           " is not named as the app names pictures.";
  if (bytes.size() > kMaxBackupPictureBytes)
    return "The picture " + platform::zip::quotedName(name) + " is larger than a picture can be.";
  auto image = platform::image::Image::decodeFully(std::move(bytes));
  if (!image)
    return "The picture " + platform::zip::quotedName(name) +
           " is not an image: " + image.error().description;
  const std::string format = image->format();
  if (format != "jpeg" && format != "png")
    return "The picture " + platform::zip::quotedName(name) + " is a " + format +
           " image, not a JPEG or PNG one.";
  return std::nullopt;
}

}  // namespace ombri

/*
 * Checks custom recipe pictures for a backup at two strengths. Both first require a UUID text plus
 * ".jpg" as the name and return a log sentence, or nothing when the picture passes.
 * backupPictureProblem decodes the whole image and accepts only JPEG or PNG.
 * backupPictureFileProblem opens the file without following links and checks that it is a regular
 * file within kMaxBackupPictureBytes. It then reads only the leading bytes, looking for a JPEG or
 * PNG signature.
 */
#include "backup/BackupPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>

#include "platform/files/FileDescriptor.h"
#include "platform/image/Image.h"
#include "platform/zip/ZipError.h"

namespace ombri {
namespace {

constexpr std::string_view kPictureExtension = ".jpg";
constexpr std::array<std::size_t, 5> kUuidGroupLengths = {8, 4, 4, 4, 12};
constexpr std::string_view kJpegSignature{"\xFF\xD8\xFF", 3};
constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1A\n", 8};

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A hyphen is required before every group after the first. "0a1b2c3d-0000-4000-8000-00000000abcd"
// (36 characters) passes, but one extra character fails the final length check; isxdigit accepts
// both letter cases.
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

std::string quoted(std::string_view name) { return platform::zip::quotedName(name); }

}  // namespace

bool isBackupPictureName(std::string_view name) {
  // ".jpg" alone leaves an empty stem, which fails at the first digit.
  return name.ends_with(kPictureExtension) &&
         isUuidText(name.substr(0, name.size() - kPictureExtension.size()));
}

std::optional<std::string> backupPictureProblem(std::string_view name, std::string bytes) {
  if (!isBackupPictureName(name))
    return "The picture " + platform::zip::quotedName(name) +
           " is not named as the app names pictures.";
  // The size is checked before decoding, so an oversized file never reaches the decoder.
  if (bytes.size() > kMaxBackupPictureBytes)
    return "The picture " + platform::zip::quotedName(name) + " is larger than a picture can be.";
  auto image = platform::image::Image::decodeFully(std::move(bytes));
  if (!image)
    return "The picture " + platform::zip::quotedName(name) +
           " is not an image: " + image.error().description;
  const std::string format = image->format();
  // The name always ends in ".jpg", yet a PNG passes too: the content decides the format.
  if (format != "jpeg" && format != "png")
    return "The picture " + platform::zip::quotedName(name) + " is a " + format +
           " image, not a JPEG or PNG one.";
  return std::nullopt;
}

std::optional<std::string> backupPictureFileProblem(std::string_view name,
                                                    const std::filesystem::path& file) {
  if (!isBackupPictureName(name))
    return "The picture " + quoted(name) + " is not named as the app names pictures.";
  // O_NOFOLLOW and O_NONBLOCK: a link or a pipe in the folder is refused, never followed or
  // waited on.
  platform::files::FileDescriptor descriptor(
      ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!descriptor.valid() || ::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode))
    return "The picture " + quoted(name) + " is not a readable file.";
  if (static_cast<std::size_t>(status.st_size) > kMaxBackupPictureBytes)
    return "The picture " + quoted(name) + " is larger than a picture can be.";
  // The buffer holds as many bytes as the longer PNG signature (8). A file shorter than 3 bytes,
  // or a failed read, gives a short view that matches neither signature.
  std::array<char, kPngSignature.size()> head{};
  const ssize_t count = ::read(descriptor.get(), head.data(), head.size());
  const std::string_view read(head.data(), count > 0 ? static_cast<std::size_t>(count) : 0);
  if (!read.starts_with(kJpegSignature) && !read.starts_with(kPngSignature))
    return "The picture " + quoted(name) + " is not a JPEG or PNG image.";
  return std::nullopt;
}

}  // namespace ombri

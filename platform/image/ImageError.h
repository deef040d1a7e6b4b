// Why an image operation failed: a code to branch on and a sentence for the log.
#pragma once

#include <string>

namespace platform::image {

enum class ImageErrorCode {
  unsupportedFormat,  // not an image, or a format we do not decode
  tooLarge,           // declared dimensions beyond the pixel caps; refused before decoding
  decodeFailed,       // recognised format, but the data is damaged
  encodeFailed,       // the encoder could not write the image
  invalidArgument,    // a caller error such as a zero-sized box or a quality outside 1...100
};

struct ImageError {
  ImageErrorCode code;
  std::string description;  // one readable sentence, fit for the process log
};

}  // namespace platform::image

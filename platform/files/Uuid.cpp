/*
 * Fills a 37-byte buffer with a random libuuid UUID: 36 characters and a terminator.
 */
#include "platform/files/Uuid.h"

#include <uuid/uuid.h>

namespace platform::files {

std::string uuidString() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  char text[37];
  uuid_unparse_upper(uuid, text);
  return text;
}

}  // namespace platform::files

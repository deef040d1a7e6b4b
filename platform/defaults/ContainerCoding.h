// The stored form of arrays and dictionaries: CBOR, which keeps bytes, text, integers, reals and
// bools apart as the preference types do. Internal to the defaults service.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/defaults/Value.h"

namespace platform::defaults {

std::string encodeContainer(const Value& container);
// Nothing when the bytes are not CBOR of the shape encodeContainer writes.
std::optional<Value> decodeContainer(std::string_view bytes);

}  // namespace platform::defaults

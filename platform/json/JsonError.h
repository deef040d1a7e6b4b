// Why JSON could not be read or written, with a description for the log.
#pragma once

#include <string>
#include <utility>

#include "platform/base/Expected.h"

namespace platform::json {

struct JsonError {
  std::string description;  // one readable sentence, fit for the process log
};

// The failed result of a decoder that refuses a value: `return jsonFailure("Expected ...");`.
inline Unexpected<JsonError> jsonFailure(std::string description) {
  return Unexpected(JsonError{std::move(description)});
}

}  // namespace platform::json

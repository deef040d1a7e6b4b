// The one byte range a request may ask of a served file: "bytes=first-last", "bytes=first-"
// or "bytes=-suffix". Several ranges in one request are refused rather than served, since
// overlapping ranges would multiply the file in memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/ui/host/HostRequest.h"
#include "platform/ui/host/HostResponse.h"

namespace platform::ui::host {

struct ByteRange {
  std::size_t first = 0;
  std::size_t last = 0;  // inclusive
  bool operator==(const ByteRange&) const = default;

  // The range `header` asks of `size` bytes; nothing when it is malformed, names more than
  // one range, or cannot be satisfied.
  static std::optional<ByteRange> parse(std::string_view header, std::size_t size);
};

// The answer that serves `bytes` as `contentType` to `request`: all of it (200), the one range
// it asks for (206), or 416 for anything else it puts in Range.
HostResponse byteRangeResponse(const HostRequest& request, std::string bytes,
                               std::string_view contentType);

}  // namespace platform::ui::host

// The bounds every connection to the browser host lives within, so that no client, with or
// without the token, can hold memory, threads or connections for long. Each field states its
// default; tests shorten the times.
#pragma once

#include <chrono>
#include <cstddef>

namespace platform::ui::host {

struct ConnectionLimits {
  // The request line and header fields together; more gets 431 and the connection ends.
  std::size_t headerBytes = 16 * 1024;
  // Header fields in one request; more gets 431.
  std::size_t headerFields = 100;
  // From the moment a request may begin (connection open, or the previous answer sent) to
  // its last header byte; a client that takes longer, or sends nothing, is disconnected.
  std::chrono::milliseconds headerTime = std::chrono::seconds(10);
  // Decoded body bytes of one request, on every transfer coding; more gets 413.
  std::size_t bodyBytes = 4 * 1024 * 1024;
  // From the end of the header to the last byte of a body read into memory; for a body
  // streamed into a file (an upload of gigabytes), the longest wait for its next bytes.
  std::chrono::milliseconds bodyTime = std::chrono::seconds(60);
  // For one answer (or one event) to be taken by the client.
  std::chrono::milliseconds writeTime = std::chrono::seconds(60);
  // Open connections; further ones are closed as soon as they are accepted.
  std::size_t connections = 256;
};

}  // namespace platform::ui::host

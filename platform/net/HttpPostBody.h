// The body of a POST request for the shared HTTP client: bytes and their Content-Type.
//
//   HttpClient::shared().post({.url = address}, {.contentType = "application/json",
//                                                .bytes = R"({"url": "..."})"}, completion);
#pragma once

#include <string>

namespace platform::net {

struct HttpPostBody {
  std::string contentType;
  std::string bytes;
};

}  // namespace platform::net

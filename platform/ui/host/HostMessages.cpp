/*
 * Implements the look-ups on a request and the builders of a response. Field names are compared
 * without regard to ASCII case, both when reading a request and when setting a response field, so
 * "range" and "Range" count as one field.
 */
#include <algorithm>
#include <cctype>

#include "platform/base/AsciiText.h"
#include "platform/ui/host/HostRequest.h"
#include "platform/ui/host/HostResponse.h"
#include "platform/url/Url.h"

namespace platform::ui::host {

std::size_t HostRequest::headerCount(std::string_view name) const {
  return static_cast<std::size_t>(std::ranges::count_if(
      headers, [&](const auto& field) { return equalsIgnoringAsciiCase(field.first, name); }));
}

std::optional<std::string_view> HostRequest::header(std::string_view name) const {
  for (const auto& [fieldName, value] : headers) {
    if (equalsIgnoringAsciiCase(fieldName, name)) return std::string_view(value);
  }
  return std::nullopt;
}

std::string_view HostRequest::path() const {
  std::string_view view = target;
  // With no "?", find gives npos and substr keeps the whole target.
  return view.substr(0, view.find('?'));
}

std::optional<std::string> HostRequest::queryParameter(std::string_view name) const {
  std::string_view view = target;
  std::size_t question = view.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = view.substr(question + 1);
  // A "#" ends the query, so "/x?a=1#b" is searched in "a=1" only.
  return url::queryValue(query.substr(0, query.find('#')), name);
}

HostResponse HostResponse::text(int status, std::string_view text) {
  HostResponse response;
  response.status = status;
  response.body = std::string(text) + "\n";
  response.setHeader("Content-Type", "text/plain; charset=utf-8");
  response.setHeader("Cache-Control", "no-store");
  return response;
}

// The first field with that name gets the new value in place, keeping its position and the
// spelling of its name; only a new name is appended.
void HostResponse::setHeader(std::string name, std::string value) {
  for (auto& field : headers) {
    if (equalsIgnoringAsciiCase(field.first, name)) {
      field.second = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::move(name), std::move(value));
}

}  // namespace platform::ui::host

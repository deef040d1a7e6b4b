// The Content-Disposition field that hands a download to the browser under a given name
// (RFC 6266): an ASCII fallback in `filename` and the exact name, UTF-8 and percent-encoded,
// in `filename*` (RFC 5987). No character of the name can end the field or add another.
#pragma once

#include <string>
#include <string_view>

namespace platform::ui::host {

// `attachment; filename="…"; filename*=UTF-8''…` for `fileName`.
std::string attachmentDisposition(std::string_view fileName);

}  // namespace platform::ui::host

// Unicode text in its composed canonical form (NFC), for comparing recipe names and ids code
// point by code point, with no locale and no case folding: canonically equivalent texts give
// equal forms, and the byte order of two forms is their code point order.
//
//   canonicalForm("Cafe\u0301") == canonicalForm("Caf\u00e9");   // true
//   canonicalForm("Zeta") < canonicalForm("alpha");               // true
#pragma once

#include <string>
#include <string_view>

namespace ombri {

// The NFC form as UTF-8; ill-formed UTF-8 reads as U+FFFD.
std::string canonicalForm(std::string_view text);
// True when the two texts are canonically equivalent.
bool canonicallyEqual(std::string_view first, std::string_view second);

}  // namespace ombri

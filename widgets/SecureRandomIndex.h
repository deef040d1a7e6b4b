// The widgets' random draw: an index uniform over [0, count) from the system's secure random
// source, without modulo bias, independent of the date and of earlier draws.
#pragma once

#include <cstddef>

namespace ombri {

// `count` must be at least 1.
std::size_t secureRandomIndex(std::size_t count);

}  // namespace ombri

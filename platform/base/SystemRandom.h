// The system's secure random source (the kernel's, through getrandom): for what must be neither
// guessed nor repeated, such as access tokens, the widgets' random draw and the seeds of the
// screens' shuffles.
//
//   std::array<unsigned char, 32> token{};
//   if (auto filled = platform::fillWithSystemRandom(token); !filled) log(filled.error());
//   auto engine = platform::systemSeededEngine<std::mt19937>();
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "platform/base/Expected.h"

namespace platform {

// Fills `bytes` from the kernel's random source; fails, saying why, only when it cannot be read.
Expected<void, std::string> fillWithSystemRandom(std::span<unsigned char> bytes);
Expected<void, std::string> fillWithSystemRandom(std::span<std::byte> bytes);

// One word from the kernel's random source, else (no getrandom) from std::random_device.
std::uint64_t systemRandomWord();

// A random engine seeded with a full state's worth of system random words, so that no two
// engines made this way run alike.
template <class Engine>
Engine systemSeededEngine() {
  constexpr std::size_t kWords = Engine::state_size * Engine::word_size / 32;
  std::array<std::uint32_t, kWords> words{};
  // One read for the whole state; word by word only where the kernel's source is missing.
  if (!fillWithSystemRandom(std::as_writable_bytes(std::span(words)))) {
    std::ranges::generate(words, [] { return static_cast<std::uint32_t>(systemRandomWord()); });
  }
  std::seed_seq seed(words.begin(), words.end());
  return Engine(seed);
}

}  // namespace platform

// Where one standard stream of a started program leads: the same place as ours, nowhere
// (/dev/null), or one of our descriptors, such as the end of a pipe.
//
//   SpawnOptions options{.program = path, .input = ChildStream::nullDevice()};
#pragma once

namespace platform::process {

struct ChildStream {
  enum class Kind { inherited, nullDevice, descriptor };

  Kind kind = Kind::inherited;
  int descriptor = -1;  // ours, for Kind::descriptor; duplicated onto the child's stream

  static ChildStream inherited() { return {}; }
  static ChildStream nullDevice() { return {.kind = Kind::nullDevice}; }
  static ChildStream from(int descriptor) {
    return {.kind = Kind::descriptor, .descriptor = descriptor};
  }
};

}  // namespace platform::process

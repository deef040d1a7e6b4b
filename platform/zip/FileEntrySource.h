// A libzip data source that opens its file only when libzip starts writing the entry, relative
// to a descriptor of the folder being packed and without following links, so that neither a
// link swapped in after the folder was listed nor a thousand open files get in the way.
// Internal to the ZIP layer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

typedef struct zip_source zip_source_t;
typedef struct zip zip_t;

namespace platform::zip {

struct PackedFile {
  std::string path;  // relative to the packed folder, "/"-separated
  std::uint64_t size = 0;
  time_t modified = 0;
};

// A new source for `file` beneath the folder open at `root` (which must outlive the archive),
// or null when libzip cannot make one. On success the archive owns it once it is added.
zip_source_t* fileEntrySource(zip_t* archive, int root, PackedFile file);

}  // namespace platform::zip

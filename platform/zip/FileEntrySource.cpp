/*
 * Hands libzip each packed file's bytes through a callback source whose state libzip owns once the
 * source exists. The callback sends each command to the shared SourceState: OPEN opens the file
 * beneath the packed folder without following a link, READ reads it, and CLOSE lets it go, so a
 * descriptor is held only while that entry is read. STAT reports the size and time recorded at
 * listing, not the file's current ones.
 */
#include "platform/zip/FileEntrySource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>

#include "platform/files/FileDescriptor.h"
#include "platform/zip/FolderHandles.h"

namespace platform::zip {
namespace {

// `root` is borrowed, `opened` is valid only between OPEN and CLOSE, and `error` is what ERROR
// hands back to libzip.
struct SourceState {
  int root;
  PackedFile file;
  files::FileDescriptor opened;
  zip_error_t error;
};

// Takes the current errno as the system cause, so it must be reached straight after the failing
// call.
zip_int64_t fail(SourceState& state, int code) {
  zip_error_set(&state.error, code, errno);
  return -1;
}

zip_int64_t openFile(SourceState& state) {
  // Splits "a/b/c.txt" into parent "a/b" and leaf "c.txt"; a name with no slash gives parent "",
  // the packed folder itself.
  std::size_t slash = state.file.path.rfind('/');
  std::string parentPath = slash == std::string::npos ? "" : state.file.path.substr(0, slash);
  std::string leaf = state.file.path.substr(slash == std::string::npos ? 0 : slash + 1);
  // With MissingFolders::fail the parent must still be there; a folder removed, or replaced by a
  // link, since listing makes this fail.
  auto parent = openFolderBeneath(state.root, parentPath, MissingFolders::fail);
  if (!parent) return fail(state, ZIP_ER_OPEN);
  // O_NONBLOCK: a pipe swapped in for the file must not hang the write; it fails the check.
  state.opened = files::FileDescriptor(
      ::openat(parent->get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (!state.opened.valid() || ::fstat(state.opened.get(), &status) != 0)
    return fail(state, ZIP_ER_OPEN);
  if (!S_ISREG(status.st_mode)) {
    // fstat succeeded and left errno unrelated, so it is set here to give the error a fitting
    // system cause.
    errno = EINVAL;
    return fail(state, ZIP_ER_OPEN);
  }
  return 0;
}

zip_int64_t readFile(SourceState& state, void* data, zip_uint64_t length) {
  for (;;) {
    ssize_t read = ::read(state.opened.get(), data, length);
    // Zero is the end of the file and ends the entry's data; only EINTR is retried.
    if (read >= 0) return read;
    if (errno != EINTR) return fail(state, ZIP_ER_READ);
  }
}

zip_int64_t statFile(SourceState& state, void* data, zip_uint64_t length) {
  if (length < sizeof(zip_stat_t)) {
    zip_error_set(&state.error, ZIP_ER_INVAL, 0);
    return -1;
  }
  auto* stat = static_cast<zip_stat_t*>(data);
  zip_stat_init(stat);
  stat->size = state.file.size;
  stat->mtime = state.file.modified;
  stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
  return sizeof(zip_stat_t);
}

zip_int64_t callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* state = static_cast<SourceState*>(userdata);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      return openFile(*state);
    case ZIP_SOURCE_READ:
      return readFile(*state, data, length);
    case ZIP_SOURCE_CLOSE:
      state->opened = files::FileDescriptor();
      return 0;
    case ZIP_SOURCE_STAT:
      return statFile(*state, data, length);
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&state->error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&state->error);
      delete state;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // The -1 ends the list of supported commands.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&state->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

zip_source_t* fileEntrySource(zip_t* archive, int root, PackedFile file) {
  auto* state = new SourceState{root, std::move(file), files::FileDescriptor(), {}};
  zip_error_init(&state->error);
  zip_source_t* source = zip_source_function(archive, callback, state);
  // No source was made, so nothing else holds the state and it is released here.
  if (source == nullptr) {
    zip_error_fini(&state->error);
    delete state;
  }
  return source;
}

}  // namespace platform::zip

// What an applied restore could not do without failing as a whole: the pictures it left out.
// The success alert names them, so it never claims more than was restored.
//
//   auto applied = BackupsManager::applyRestore(load);
//   if (applied && applied->unsavedPictures > 0) log("some photos were not saved");
#pragma once

#include <cstddef>

namespace ombri {

struct RestoreOutcome {
  std::size_t unsavedPictures = 0;
};

}  // namespace ombri

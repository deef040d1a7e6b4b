// Puts the placeholder recipe's bundled picture into the image cache under its address, so the
// window's image route serves it like any cached picture and nothing is ever fetched for it.
// Run once at start, after the image cache is set up.
//
//   setUpImageCache();
//   storePlaceholderPicture();
#pragma once

#include "platform/imagecache/ImageCache.h"

namespace ombri {

// Logs a line and leaves the cache alone when the picture cannot be stored.
void storePlaceholderPicture(
    platform::imagecache::ImageCache& cache = platform::imagecache::ImageCache::shared());

}  // namespace ombri

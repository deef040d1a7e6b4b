# Warnings on everywhere; sanitizers when asked for (the debug build that ./test uses); another
# linker when asked for (./test links with lld).
add_compile_options(-Wall -Wextra -Wpedantic)
if(OMBRI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(OMBRI_LINKER "" CACHE STRING "Linker for -fuse-ld (lld, gold, mold); empty: the compiler's own")
if(OMBRI_LINKER)
  add_link_options(-fuse-ld=${OMBRI_LINKER})
endif()

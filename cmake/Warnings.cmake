# Warnings on everywhere; sanitizers when asked for (the debug build that ./test uses).
add_compile_options(-Wall -Wextra -Wpedantic)
if(OMBRI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

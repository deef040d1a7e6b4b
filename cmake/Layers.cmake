# Layering the compiler enforces. A library's headers are reachable only through its own include
# root, a folder of links in the build tree (build/layers/<target>/<folder>/<header>), and a
# target sees only its own root and those of the libraries it links. So a platform/ file that
# includes a core/ header fails to compile instead of quietly depending on a layer above it.
#
#   add_library(platform_url Url.cpp)
#   ombri_layer_headers(platform_url)
#   ombri_layer_headers(ombri_app SUBFOLDERS settings custom)   # also app/settings/<header>
function(ombri_layer_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SUBFOLDERS")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  # Only the folders named: a subfolder that is a library of its own keeps its own root.
  foreach(subfolder . ${layer_SUBFOLDERS})
    cmake_path(APPEND root ${folder} ${subfolder} OUTPUT_VARIABLE linked)
    cmake_path(NORMAL_PATH linked)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subfolder}/*.h)
    file(MAKE_DIRECTORY ${linked})
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${linked}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

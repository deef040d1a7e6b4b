# Writes a C++ source that embeds files into the program, so that the running host needs no
# node_modules and no source tree. Run as a script at build time:
#   cmake -DOUTPUT=<file.cpp> "-DASSETS=<name>=<path>|<name>=<path>..." -P EmbedAssets.cmake
# Each file becomes a byte array; embeddedAssets() lists them by name, in the given order.
# Another program's files: -DNAMESPACE=<namespace> -DHEADER=<header>, where the header declares
# EmbeddedAsset and embeddedAssets() in that namespace (the host's own by default).
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED NAMESPACE)
  set(NAMESPACE platform::ui::host)
endif()
if(NOT DEFINED HEADER)
  set(HEADER platform/ui/host/EmbeddedAssets.h)
endif()

set(arrays "")
set(entries "")
set(index 0)
string(REPLACE "|" ";" asset_pairs "${ASSETS}")
foreach(pair IN LISTS asset_pairs)
  string(FIND "${pair}" "=" split)
  string(SUBSTRING "${pair}" 0 ${split} name)
  math(EXPR path_begin "${split} + 1")
  string(SUBSTRING "${pair}" ${path_begin} -1 path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "Asset ${name} is missing: ${path} (run tools/ensure-npm.sh)")
  endif()
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char kAsset${index}[] = {\n    ${bytes}0x00};\n")
  string(APPEND entries
         "    {\"${name}\", {reinterpret_cast<const char*>(kAsset${index}), ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(source "// Generated at build time by platform/ui/host/EmbedAssets.cmake; not to be edited.
#include \"${HEADER}\"

namespace ${NAMESPACE} {
namespace {

${arrays}
const EmbeddedAsset kAssets[] = {
${entries}};

}  // namespace

std::span<const EmbeddedAsset> embeddedAssets() { return kAssets; }

}  // namespace ${NAMESPACE}
")

# Rewriting an unchanged file would rebuild the library for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL source)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${source}")

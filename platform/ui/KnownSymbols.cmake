# Reads the one table of symbols, platform/ui/host/SymbolIcons.txt, whose lines name a symbol, the
# bootstrap-icons file that draws it and its accessible name ("*" for the icon of any other
# symbol):
#
#   ombri_read_symbol_table(symbol_icon_files)
#
# sets symbol_icon_files to the icon files the table names, each once, and writes the C++ table
# to <build>/generated/platform/ui/KnownSymbolTable.h (only when it changed), which
# KnownSymbol.cpp compiles in. A malformed line stops the configuration with its line number.
set(OMBRI_SYMBOL_TABLE ${PROJECT_SOURCE_DIR}/platform/ui/host/SymbolIcons.txt)
set(OMBRI_KNOWN_SYMBOL_HEADER ${CMAKE_BINARY_DIR}/generated/platform/ui/KnownSymbolTable.h)

function(ombri_read_symbol_table icons_var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${OMBRI_SYMBOL_TABLE})
  file(STRINGS ${OMBRI_SYMBOL_TABLE} lines)
  set(icons "")
  set(symbols "")
  set(rows "")
  set(unknown_icon "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*(#.*)?$")
      continue()
    endif()
    if(line MATCHES "^\\*[ \t]+([a-z0-9-]+)[ \t]*$")
      set(unknown_icon ${CMAKE_MATCH_1})
      list(APPEND icons ${CMAKE_MATCH_1})
      continue()
    endif()
    if(NOT line MATCHES "^([a-z0-9.]+)[ \t]+([a-z0-9-]+)[ \t]+([A-Za-z0-9 ,.()-]*[A-Za-z0-9.)])[ \t]*$")
      message(FATAL_ERROR "${OMBRI_SYMBOL_TABLE}:${number}: expected \"symbol icon accessible name\""
                          " (symbol: a-z 0-9 .; icon: a-z 0-9 -; name: letters, digits, spaces"
                          " , . ( ) -), found: ${line}")
    endif()
    if(CMAKE_MATCH_1 IN_LIST symbols)
      message(FATAL_ERROR "${OMBRI_SYMBOL_TABLE}:${number}: ${CMAKE_MATCH_1} is listed twice")
    endif()
    list(APPEND symbols ${CMAKE_MATCH_1})
    list(APPEND icons ${CMAKE_MATCH_2})
    string(APPEND rows "    {\"${CMAKE_MATCH_1}\", \"${CMAKE_MATCH_2}\", \"${CMAKE_MATCH_3}\"},\n")
  endforeach()
  if(unknown_icon STREQUAL "")
    message(FATAL_ERROR "${OMBRI_SYMBOL_TABLE}: no \"*\" line naming the icon of unknown symbols")
  endif()
  list(REMOVE_DUPLICATES icons)
  set(${icons_var} ${icons} PARENT_SCOPE)

  set(source "// Generated from platform/ui/host/SymbolIcons.txt by platform/ui/KnownSymbols.cmake; not
// to be edited.
#pragma once

#include \"platform/ui/KnownSymbol.h\"

namespace platform::ui {

inline constexpr KnownSymbol kKnownSymbols[] = {
${rows}};

inline constexpr std::string_view kUnknownSymbolIcon = \"${unknown_icon}\";

}  // namespace platform::ui
")
  # Rewriting an unchanged file would rebuild its users for nothing.
  if(EXISTS ${OMBRI_KNOWN_SYMBOL_HEADER})
    file(READ ${OMBRI_KNOWN_SYMBOL_HEADER} previous)
    if(previous STREQUAL source)
      return()
    endif()
  endif()
  file(WRITE ${OMBRI_KNOWN_SYMBOL_HEADER} "${source}")
endfunction()

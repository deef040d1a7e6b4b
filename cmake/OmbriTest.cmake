# ombri_add_test(NAME <exe> SOURCES <files...> LIBRARIES <targets...> [SHARDS <n>])
# One GoogleTest executable, run by CTest as <n> shards (default 1), each one process running
# its share of the tests (GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX): a process per test cost more
# than most tests themselves. Executables of several sources share the test headers precompiled.
function(ombri_add_test)
  cmake_parse_arguments(T "" "NAME;SHARDS" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
  list(LENGTH T_SOURCES source_count)
  if(source_count GREATER 2)
    target_precompile_headers(${T_NAME} PRIVATE
      <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
      <filesystem> <functional> <map> <memory> <optional> <string> <string_view> <vector>)
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  math(EXPR last_shard "${T_SHARDS} - 1")
  foreach(shard RANGE ${last_shard})
    set(test_name ${T_NAME})
    if(T_SHARDS GREATER 1)
      set(test_name "${T_NAME}[${shard}/${T_SHARDS}]")
    endif()
    add_test(NAME ${test_name} COMMAND ${T_NAME} --gtest_brief=1)
    set_tests_properties(${test_name} PROPERTIES ENVIRONMENT
      "OMBRI_SOURCE_DIR=${PROJECT_SOURCE_DIR};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# ombri_add_browser_tests(PREFIX <name> FOLDER <dir> ENVIRONMENT <list> [TIMEOUT <s>])
# One CTest entry per <dir>/*.test.mjs, run with node --test, so the suites of one folder run
# side by side. They start first: each waits on a browser and programs more than on the CPU.
function(ombri_add_browser_tests)
  cmake_parse_arguments(B "" "PREFIX;FOLDER;TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT B_TIMEOUT)
    set(B_TIMEOUT 600)
  endif()
  file(GLOB suites CONFIGURE_DEPENDS ${B_FOLDER}/*.test.mjs)
  foreach(suite IN LISTS suites)
    get_filename_component(suite_name ${suite} NAME_WE)
    add_test(NAME ${B_PREFIX}_${suite_name} COMMAND ${OMBRI_NODE} --test ${suite}
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${B_PREFIX}_${suite_name} PROPERTIES
      TIMEOUT ${B_TIMEOUT} COST 1000 ENVIRONMENT "${B_ENVIRONMENT}")
  endforeach()
endfunction()

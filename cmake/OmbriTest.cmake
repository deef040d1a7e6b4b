# ombri_add_test(NAME <exe> SOURCES <files...> LIBRARIES <targets...>)
# One GoogleTest executable; each test case becomes a CTest test.
include(GoogleTest)
function(ombri_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OMBRI_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

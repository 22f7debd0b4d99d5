# ovanta_add_module(NAME SOURCES <files...> DEPS <targets...> PRIVATE_DEPS <targets...>)
#   One static library per module folder, built from the files listed there
#   (a new file joins its folder's list). Include paths are rooted at the
#   repository, so code writes "imaging/image.h".
function(ovanta_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(ovanta_${name} STATIC ${ARG_SOURCES})
  add_library(ovanta::${name} ALIAS ovanta_${name})
  target_include_directories(ovanta_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(ovanta_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# ovanta_add_test(NAME SOURCES <files...> LIBS <targets...>)
#   One test executable per test file group, registered with CTest through
#   gtest_discover_tests so that each case can be run alone with ctest -R.
function(ovanta_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ovanta_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE OVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OVANTA_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

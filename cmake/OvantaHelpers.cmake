# ovanta_include_root(<folder> <out-var>)
#   An include folder in the build tree that holds one link, <folder>, to the
#   repository's folder of that name. A target given it finds
#   "<folder>/name.h" and nothing else of the repository, so code can include
#   only the modules its target links: an upward include fails to compile.
#   Where links cannot be made (a Windows host without the right to), the
#   repository itself serves and the rule goes unchecked.
function(ovanta_include_root folder out)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC RESULT failed)
    if(failed)
      message(WARNING "cannot link ${folder}/ into the build tree (${failed}); "
                      "includes across modules are not checked")
      set(root ${PROJECT_SOURCE_DIR})
    endif()
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# ovanta_add_module(NAME SOURCES <files...> DEPS <targets...> PRIVATE_DEPS <targets...>)
#   One static library per module folder, built from the files listed there
#   (a new file joins its folder's list). Code includes "<module>/name.h"; a
#   module sees its own headers and those of the modules it links (DEPS, and
#   what they link in turn), never the others.
function(ovanta_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(ovanta_${name} STATIC ${ARG_SOURCES})
  add_library(ovanta::${name} ALIAS ovanta_${name})
  ovanta_include_root(${name} root)
  target_include_directories(ovanta_${name} PUBLIC ${root})
  target_link_libraries(ovanta_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# ovanta_add_test(NAME SOURCES <files...> LIBS <targets...>)
#   One test executable per test file group, registered with CTest through
#   gtest_discover_tests so that each case can be run alone with ctest -R.
#   No case may run longer than OVANTA_TEST_TIMEOUT seconds: a hang fails
#   the run instead of holding it for CTest's default 25 minutes.
set(OVANTA_TEST_TIMEOUT 300)
function(ovanta_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ovanta_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE OVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OVANTA_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp"
               TIMEOUT ${OVANTA_TEST_TIMEOUT})
endfunction()

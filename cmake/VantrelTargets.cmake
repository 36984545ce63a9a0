# Sources are picked up by folder so that a new class is one new header and
# source pair, with no list to edit.
function(vantrel_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp
      ${CMAKE_SOURCE_DIR}/src/${dir}/*.h)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# GCC 12 with optimisation misreads the std::string code it inlines where a
# literal is joined to a string ("x" + s) and warns of an overflow, an overlap
# or a read out of bounds inside libstdc++ (GCC bugs 105329, 105651). Tests
# build their messages that way all the time, so there these are off; the
# program keeps them, and make sanitize checks the tests' memory at run time.
function(vantrel_test_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-restrict -Wno-array-bounds)
  endif()
endfunction()

# One GoogleTest executable per tests/<folder>, registered with ctest. The
# folders mirror src/ ("platform/db" gives test_platform_db); test files are
# named snake_case_test.cpp.
function(vantrel_test_folder folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Tests find their fixture files (the fuzz corpora) from here.
  target_compile_definitions(${name} PRIVATE VANTREL_TESTS_DIR="${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock)
  vantrel_test_warnings(${name})
  vantrel_use_test_pch(${name} ${ARGN})
  vantrel_unity(${name})
  if(NOT "support_qt" IN_LIST ARGN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VANTREL_BIN_DIR=${VANTREL_BIN_DIR}")
endfunction()

# A library from whole folders; a folder that has no sources yet still gives a
# target, so that the link graph stays fixed while the tree fills in.
function(vantrel_library name type)
  vantrel_sources(srcs ${ARGN})
  list(FILTER srcs EXCLUDE REGEX ".*\\.h$")
  if(NOT srcs)
    set(placeholder ${CMAKE_BINARY_DIR}/placeholder_${name}.cpp)
    file(WRITE ${placeholder} "// ${name} has no sources yet.\n")
    set(srcs ${placeholder})
  endif()
  vantrel_sources(all ${ARGN})
  list(FILTER all INCLUDE REGEX ".*\\.h$")
  add_library(${name} ${type} ${srcs} ${all})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  vantrel_unity(${name})
endfunction()

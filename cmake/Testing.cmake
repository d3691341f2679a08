# GoogleTest, and the registration of test programs with ctest.
enable_testing()

if(CMAKE_CROSSCOMPILING)
  # The cross builds compile GoogleTest from source with the cross compiler:
  # the system's libraries are Linux objects. Its sources keep their own
  # warning flags; ours come only with zemi_warnings, linked per target.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

if(CMAKE_CROSSCOMPILING AND WIN32)
  # ctest runs the Windows programs, and lists their tests, through Wine: a
  # small script made here that fixes the build tree's own Wine prefix and
  # the quiet Wine environment (see tools/wine-env.sh).
  set(ZEMI_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of this build tree")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/WineRun.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()

# zemi_add_gtest(target [SERIAL] [TIMEOUT seconds] [ENVIRONMENT "NAME=value"])
# Registers every test of the GoogleTest program `target` with ctest, one
# ctest test per GoogleTest test. The list is read when ctest runs, not when
# the program is built, so a Windows build never needs Wine to build. On the
# Windows builds the tests run through Wine (CMAKE_CROSSCOMPILING_EMULATOR);
# they need a display and a ready prefix: run them with tools/wine-ctest.sh.
# SERIAL keeps the program's tests from running beside any other test (for
# tests that share the registry, a named mutex or the desktop). ENVIRONMENT
# is set for every test of the program.
function(zemi_add_gtest target)
  cmake_parse_arguments(arg "SERIAL" "TIMEOUT;ENVIRONMENT" "" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 60)
  endif()
  set(properties TIMEOUT ${arg_TIMEOUT})
  if(arg_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(arg_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT ${arg_ENVIRONMENT})
  endif()
  if(ZEMI_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()

# zemi_add_windows_gtest(target SOURCES... [SERIAL] [TIMEOUT s] [ENVIRONMENT e] [LIBRARIES...])
# A GoogleTest program that exists only in the Windows builds (tests/gui,
# tests/e2e): builds it from the sources, links GoogleTest (with gmock) and
# the libraries, and registers its tests to run on Wine. Does nothing in a
# native build, so the folder can be added unconditionally.
function(zemi_add_windows_gtest target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(arg "SERIAL" "TIMEOUT;ENVIRONMENT" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} zemi_warnings GTest::gmock GTest::gtest_main)
  set(pass)
  if(arg_SERIAL)
    list(APPEND pass SERIAL)
  endif()
  if(arg_TIMEOUT)
    list(APPEND pass TIMEOUT ${arg_TIMEOUT})
  endif()
  if(arg_ENVIRONMENT)
    list(APPEND pass ENVIRONMENT ${arg_ENVIRONMENT})
  endif()
  zemi_add_gtest(${target} ${pass})
endfunction()

# The program's version has one source, the project version: this makes it a
# header (res/Version.h in the build tree) for the version record, the about
# box and the tests, and the installer takes the same variables.
# A version record holds four 16-bit numbers; a missing fourth is 0.
set(ZEMI_VERSION_TWEAK "${PROJECT_VERSION_TWEAK}")
if(ZEMI_VERSION_TWEAK STREQUAL "")
  set(ZEMI_VERSION_TWEAK 0)
endif()
foreach(part ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${ZEMI_VERSION_TWEAK})
  if(part GREATER 65535)
    message(FATAL_ERROR "Version ${PROJECT_VERSION}: each number must fit in 16 bits")
  endif()
endforeach()
set(ZEMI_FILE_VERSION
    ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${ZEMI_VERSION_TWEAK})

configure_file(${PROJECT_SOURCE_DIR}/res/Version.h.in ${PROJECT_BINARY_DIR}/generated/res/Version.h @ONLY)
add_library(zemi_version INTERFACE)
target_include_directories(zemi_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

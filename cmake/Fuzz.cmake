# ZEMI_FUZZ makes a native clang tree for the libFuzzer target of the driver
# client (preset "fuzz"). Every target is compiled with the fuzzer's coverage
# instrumentation, so the client's branches guide it; only the fuzz target
# links libFuzzer's main.
option(ZEMI_FUZZ "Build the fuzz target of the driver client (native clang only)" OFF)

if(ZEMI_FUZZ)
  if(CMAKE_CROSSCOMPILING OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZEMI_FUZZ needs the native clang build (preset fuzz)")
  endif()
  enable_testing()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

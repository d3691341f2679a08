# Google Benchmark programs, native builds only (the system's library is a
# Linux one). Enabled with ZEMI_BENCHMARKS.
option(ZEMI_BENCHMARKS "Build the benchmark programs (native builds only)" OFF)

if(ZEMI_BENCHMARKS)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "ZEMI_BENCHMARKS is for the native build only")
  endif()
  find_package(benchmark REQUIRED)
endif()

# zemi_add_benchmark(target SOURCES... [LIBRARIES...])
# A benchmark program with its own main (benchmark::benchmark_main). It is
# run by bench/run.sh (./test runs each once, briefly, in build/bench).
function(zemi_add_benchmark target)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} zemi_warnings benchmark::benchmark_main)
endfunction()

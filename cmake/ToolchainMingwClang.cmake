# Cross build for 64-bit Windows with clang and lld, on the headers and
# libraries of mingw-w64 GCC (its libstdc++ and winpthreads). The second
# Windows compiler: it catches what GCC lets through.
#   cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/ToolchainMingwClang.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_SYSROOT /usr/${triple})
# GNU windres: llvm-windres ignores the .rc's code page pragma (res/ passes
# the code page explicitly, so either works).
set(CMAKE_RC_COMPILER ${triple}-windres)

# clang does not find the libstdc++ of mingw-w64 GCC on its own: the posix
# flavour of the newest installed GCC.
file(GLOB gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${triple}/*-posix)
list(SORT gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET gcc_dirs 0 gcc_dir)
set(cxx_include ${gcc_dir}/include/c++)

# -femulated-tls: libstdc++ of mingw-w64 GCC uses emulated thread-local
# storage; without it std::call_once and std::async do not link.
set(CMAKE_C_FLAGS_INIT "-femulated-tls")
set(CMAKE_CXX_FLAGS_INIT
  "-femulated-tls -isystem ${cxx_include} -isystem ${cxx_include}/${triple} -isystem ${cxx_include}/backward")
# lld resolves archives regardless of their order, so winpthreads may come
# before the objects that need it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -fuse-ld=lld -L${gcc_dir} -lpthread")

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

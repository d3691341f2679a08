# Every target of ours links zemi_warnings: warnings are errors on every
# compiler we build with.
add_library(zemi_warnings INTERFACE)
target_compile_options(zemi_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor
  -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)

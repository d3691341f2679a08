# ZEMI_SANITIZE picks the sanitizers of a native build: "address,undefined"
# (build/native) or "thread" (build/tsan). They apply to every target, so
# that the libraries and the test programs are instrumented alike.
set(ZEMI_SANITIZE "" CACHE STRING "Sanitizers of the native build: address,undefined | thread | empty")

if(ZEMI_SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "ZEMI_SANITIZE is for the native build only")
  endif()
  # A sanitizer report stops the program at once: a fault never passes as a
  # warning in a log nobody reads.
  add_compile_options(-fsanitize=${ZEMI_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZEMI_SANITIZE} -fno-sanitize-recover=all)
endif()

# Their run-time options are built into each test program
# (cmake/SanitizerDefaults.cpp, added by zemi_add_gtest).

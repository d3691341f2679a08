// Run-time options of the sanitizers, built into every sanitized test
// program, so they hold however the program is started (ctest, by hand, a
// debugger). The environment variables still override them.

extern "C" {

// A fault stops the program at the first report; stack use after return is
// checked too.
const char* __asan_default_options() {
  return "halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1";
}

const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }
}

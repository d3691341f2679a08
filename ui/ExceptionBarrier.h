#pragma once
// The barrier at every entry from the system into our code: window, dialog,
// subclass and hook procedures. The system's frames between the dispatch and
// our handler cannot pass a C++ exception on, so none may leave a handler
// there. A handler that throws gets the system's default processing
// instead (as if it had not handled the message), and the program goes on.
// Entries whose bodies only call the system are marked noexcept instead.
#include <windows.h>

#include <utility>

// Runs handler; when it throws, notes it for a debugger and returns what
// fallback returns (the system's default for the message).
template <typename Handler, typename Fallback>
auto Guarded(Handler&& handler, Fallback&& fallback) noexcept -> decltype(handler()) {
  try {
    return std::forward<Handler>(handler)();
  } catch (...) {
    ::OutputDebugStringW(L"Zemi: a handler threw; the system's default processing ran instead\n");
    return std::forward<Fallback>(fallback)();
  }
}

#include "shell/MessageLoop.h"

#include <algorithm>

namespace {

template <typename T>
bool AddOnce(std::vector<T*>& list, T* item) {
  if (item == nullptr || std::find(list.begin(), list.end(), item) != list.end()) return false;
  list.push_back(item);
  return true;
}

template <typename T>
bool RemoveIfPresent(std::vector<T*>& list, T* item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

}  // namespace

bool MessageLoop::AddMessageFilter(MessageFilter* filter) { return AddOnce(filters_, filter); }
bool MessageLoop::RemoveMessageFilter(MessageFilter* filter) { return RemoveIfPresent(filters_, filter); }
bool MessageLoop::AddIdleHandler(IdleHandler* handler) { return AddOnce(idleHandlers_, handler); }
bool MessageLoop::RemoveIdleHandler(IdleHandler* handler) { return RemoveIfPresent(idleHandlers_, handler); }

// A filter may remove itself (its window is being destroyed), so the list is
// walked by index from the end.
bool MessageLoop::PreTranslateMessage(MSG& message) {
  for (std::size_t i = filters_.size(); i > 0; --i) {
    if (i - 1 < filters_.size() && filters_[i - 1]->PreTranslateMessage(message)) return true;
  }
  return false;
}

void MessageLoop::OnIdle() {
  for (std::size_t i = 0; i < idleHandlers_.size(); ++i) idleHandlers_[i]->OnIdle();
}

// The idle handlers run once each time the queue runs empty, not in a busy
// loop while it stays empty.
int MessageLoop::Run() {
  MSG message{};
  bool idlePending = true;
  for (;;) {
    if (idlePending && ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) == FALSE) {
      OnIdle();
      idlePending = false;
    }
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) continue;
    if (got == FALSE) break;
    if (!PreTranslateMessage(message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    idlePending = true;
  }
  return static_cast<int>(message.wParam);
}

#pragma once
// The user-interface thread's message loop: registered filters see each
// message before it is dispatched, registered idle handlers run whenever the
// queue has run empty.
#include <windows.h>

#include <vector>

class MessageFilter {
 public:
  virtual ~MessageFilter() = default;
  // True when the message was consumed and must not be dispatched.
  virtual bool PreTranslateMessage(MSG& message) = 0;
};

class IdleHandler {
 public:
  virtual ~IdleHandler() = default;
  virtual void OnIdle() = 0;
};

class MessageLoop {
 public:
  MessageLoop() = default;
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // Adding one already registered, or removing one that is not, is false.
  bool AddMessageFilter(MessageFilter* filter);
  bool RemoveMessageFilter(MessageFilter* filter);
  bool AddIdleHandler(IdleHandler* handler);
  bool RemoveIdleHandler(IdleHandler* handler);

  // Offers message to the filters, newest first; true when one consumed it.
  bool PreTranslateMessage(MSG& message);
  void OnIdle();

  // Runs until WM_QUIT and returns its exit code.
  int Run();

 private:
  std::vector<MessageFilter*> filters_;
  std::vector<IdleHandler*> idleHandlers_;
};

/*
 * Keeps one module for the whole process, reached through Get. It maps each thread id to that
 * thread's message loop. A thread can add, find and remove only its own loop.
 */
#include "shell/AppModule.h"

AppModule& AppModule::Get() {
  static AppModule module;
  return module;
}

void AppModule::Init(HINSTANCE instance, const wchar_t* commandLine) {
  instance_ = instance;
  SetCommandLine(commandLine);
}

// Drops every registration but does not delete the loops.
void AppModule::Term() { loops_.clear(); }

bool AppModule::AddMessageLoop(MessageLoop* loop) {
  if (loop == nullptr) return false;
  // The second member of emplace's result is false when this thread already has a loop; the
  // earlier loop then stays registered.
  return loops_.emplace(::GetCurrentThreadId(), loop).second;
}

bool AppModule::RemoveMessageLoop() { return loops_.erase(::GetCurrentThreadId()) != 0; }

MessageLoop* AppModule::GetMessageLoop() const {
  const auto found = loops_.find(::GetCurrentThreadId());
  return found != loops_.end() ? found->second : nullptr;
}

#pragma once
// The process-wide application module: the instance handle, the saved
// command line, and the message loop of each user-interface thread.
#include <windows.h>

#include <map>
#include <string>

class MessageLoop;

class AppModule {
 public:
  static AppModule& Get();

  void Init(HINSTANCE instance, const wchar_t* commandLine);
  void Term();

  HINSTANCE Instance() const { return instance_ != nullptr ? instance_ : ::GetModuleHandleW(nullptr); }
  // The command line the program got, without the program path.
  const std::wstring& CommandLine() const { return commandLine_; }
  void SetCommandLine(const wchar_t* commandLine) { commandLine_ = commandLine != nullptr ? commandLine : L""; }

  // One loop per thread; a second one for the same thread is refused.
  bool AddMessageLoop(MessageLoop* loop);
  bool RemoveMessageLoop();
  // The calling thread's loop, or null.
  MessageLoop* GetMessageLoop() const;

 private:
  AppModule() = default;

  HINSTANCE instance_ = nullptr;
  std::wstring commandLine_;
  std::map<DWORD, MessageLoop*> loops_;
};

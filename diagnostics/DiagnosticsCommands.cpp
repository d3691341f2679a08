/*
 * Builds the diagnostics report of this moment and gives it to the user in one of two ways: as
 * Unicode text on the clipboard, or as a UTF-8 file at a path chosen in a save dialog. Both go
 * through CurrentDiagnosticsReport, which gathers a snapshot from the one driver client together
 * with system facts (local time, the true Windows version, the native architecture) and then
 * formats it. Each failure ends in an error box and a false return.
 */
#include "diagnostics/DiagnosticsCommands.h"

#include <cstdio>
#include <cstring>

#include "diagnostics/DiagnosticsGather.h"
#include "diagnostics/DiagnosticsReport.h"
#include "driver/TheClient.h"
#include "pages/ShowStatusError.h"
#include "ui/FileDialog.h"
#include "ui/OwnedHandle.h"
#include "ui/WholeFile.h"

namespace {

// Another program may hold the clipboard open for a moment.
bool OpenClipboardSoon(HWND owner) {
  // Ten tries, ten milliseconds apart: a clipboard held by another program is waited for about a
  // tenth of a second before giving up.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (::OpenClipboard(owner) != FALSE) return true;
    ::Sleep(10);
  }
  return false;
}

struct FreeGlobal {
  void operator()(HGLOBAL memory) const { ::GlobalFree(memory); }
};

// The clipboard owns the memory once it took it; until then it is ours.
bool PutOnClipboard(HWND owner, const std::wstring& text) {
  // Room for the terminator too, so the clipboard text ends in a null: three characters take four
  // wide characters, eight bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  OwnedHandle<HGLOBAL, FreeGlobal> memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
  if (!memory) return false;
  void* target = ::GlobalLock(memory.Get());
  // Returning here, like any failure before SetClipboardData succeeds, leaves the block with
  // memory.
  if (target == nullptr) return false;
  std::memcpy(target, text.c_str(), bytes);
  ::GlobalUnlock(memory.Get());
  if (!OpenClipboardSoon(owner)) return false;
  bool placed = false;
  // Emptying makes this window the clipboard's owner; memory lets go of the block only after
  // SetClipboardData has taken it.
  if (::EmptyClipboard() != FALSE && ::SetClipboardData(CF_UNICODETEXT, memory.Get()) != nullptr) {
    static_cast<void>(memory.Release());
    placed = true;
  }
  ::CloseClipboard();
  return placed;
}

// UTF-8 with a byte-order mark, so that every editor takes device names
// beyond ASCII as they are.
std::string Utf8WithMark(const std::wstring& text) {
  std::string bytes = "\xEF\xBB\xBF";
  // Empty text and a conversion that cannot be sized both give the mark alone.
  if (text.empty()) return bytes;
  const int length = static_cast<int>(text.size());
  const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return bytes;
  // The mark's three bytes stay in front and the second call writes after them; because the length
  // is given, no terminator is written. L"é" needs 2 bytes, so the string holds 5.
  bytes.resize(3 + static_cast<std::size_t>(needed));
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data() + 3, needed, nullptr, nullptr);
  return bytes;
}

std::wstring WindowsVersionText() {
  // GetVersionEx answers what the manifest declares; ntdll tells the truth.
  using RtlGetVersionFunction = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  const FARPROC proc = ntdll != nullptr ? ::GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  RTL_OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  // FARPROC is cast through a plain function pointer to the real signature. RtlGetVersion answers
  // zero on success, and any other answer, or a missing entry point, gives empty text that the
  // report shows as unknown.
  if (proc == nullptr || reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void (*)()>(proc))(&info) != 0) {
    return {};
  }
  return std::to_wstring(info.dwMajorVersion) + L'.' + std::to_wstring(info.dwMinorVersion) + L'.' +
         std::to_wstring(info.dwBuildNumber);
}

std::wstring ArchitectureText() {
  SYSTEM_INFO info{};
  ::GetNativeSystemInfo(&info);
  switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64:
      return L"x64";
    case PROCESSOR_ARCHITECTURE_INTEL:
      return L"x86";
    case PROCESSOR_ARCHITECTURE_ARM64:
      return L"ARM64";
    default:
      // The native architecture, so a 32-bit panel on 64-bit Windows reports the machine's; an
      // unlisted one shows its number.
      return L"architecture " + std::to_wstring(info.wProcessorArchitecture);
  }
}

DiagnosticsSystem CurrentSystem(bool simulated) {
  DiagnosticsSystem system;
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  wchar_t text[32];
  std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
  system.dateTime = text;
  system.windowsVersion = WindowsVersionText();
  system.architecture = ArchitectureText();
  system.simulated = simulated;
  return system;
}

}  // namespace

std::wstring CurrentDiagnosticsReport(const DiagnosticsPanel& panel) {
  return DiagnosticsReportText(GatherDiagnostics(TheClient(), panel.version, CurrentSystem(panel.simulated)));
}

bool CopyDiagnostics(HWND owner, const DiagnosticsPanel& panel) {
  if (PutOnClipboard(owner, CurrentDiagnosticsReport(panel))) return true;
  ShowErrorBox(owner, L"The diagnostics could not be copied to the clipboard.");
  return false;
}

// The report is gathered once the file is chosen, so it tells the moment of
// saving.
bool SaveDiagnostics(HWND owner, const DiagnosticsPanel& panel) {
  // The date read here is used only for the suggested file name.
  SYSTEMTIME today{};
  ::GetLocalTime(&today);
  FileDialogRequest request;
  request.save = true;
  request.filter = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
  request.defaultExtension = L"txt";
  request.suggestedName = DiagnosticsFileName(today.wYear, today.wMonth, today.wDay);
  std::wstring path;
  if (!AskFilePath(owner, request, &path)) return false;
  const DWORD error = WriteWholeFile(path, Utf8WithMark(CurrentDiagnosticsReport(panel)));
  if (error == ERROR_SUCCESS) return true;
  // The message quotes the chosen path and carries the write's error code.
  ShowErrorBox(owner, FileErrorText(L"The diagnostics could not be saved to \"" + path + L"\"", error));
  return false;
}

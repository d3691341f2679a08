#include "shell/PanelVersion.h"

#include <windows.h>

#include <vector>

std::wstring PanelVersionText() {
  std::vector<wchar_t> path(32768);
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return L"unknown";
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.data(), &ignored);
  if (size == 0) return L"unknown";
  std::vector<BYTE> data(size);
  if (::GetFileVersionInfoW(path.data(), 0, size, data.data()) == FALSE) return L"unknown";
  void* block = nullptr;
  UINT blockSize = 0;
  if (::VerQueryValueW(data.data(), L"\\", &block, &blockSize) == FALSE || block == nullptr ||
      blockSize < sizeof(VS_FIXEDFILEINFO)) {
    return L"unknown";
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(block);
  if (info->dwSignature != 0xFEEF04BDu) return L"unknown";
  return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L'.' + std::to_wstring(LOWORD(info->dwFileVersionMS)) + L'.' +
         std::to_wstring(HIWORD(info->dwFileVersionLS)) + L'.' + std::to_wstring(LOWORD(info->dwFileVersionLS));
}

/*
 * Wraps one owned registry key: Create opens or makes it, then QueryDword and SetDword read and
 * write 4-byte values through it, and both fail without touching the registry while no key is
 * open.
 */
#include "shell/RegistryKey.h"

std::uint32_t RegistryKey::Create(HKEY root, const wchar_t* path) {
  // Closing first means a failed create leaves the object closed rather than still holding the old
  // key.
  Close();
  HKEY key = nullptr;
  const LSTATUS status =
      ::RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return static_cast<std::uint32_t>(status);
  key_.Reset(key);
  return 0;
}

// The read goes into a 4-byte buffer, so a longer value of any type fails
// with ERROR_MORE_DATA and never overruns it.
StoredValue RegistryKey::QueryDword(const wchar_t* name) const {
  StoredValue value;
  if (!key_) return value;
  DWORD type = 0;
  // Zeroed first, so a shorter value keeps its missing high bytes zero: a 2-byte value 0x1234
  // reads as 0x00001234 with size 2.
  DWORD data = 0;
  DWORD size = sizeof(data);
  const LSTATUS status = ::RegQueryValueExW(key_.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  value.read = status == ERROR_SUCCESS;
  if (value.read) {
    value.type = type;
    value.size = size;
    value.data = data;
  }
  return value;
}

std::uint32_t RegistryKey::SetDword(const wchar_t* name, std::uint32_t value) const {
  if (!key_) return ERROR_INVALID_HANDLE;
  const DWORD data = value;
  return static_cast<std::uint32_t>(
      ::RegSetValueExW(key_.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data)));
}

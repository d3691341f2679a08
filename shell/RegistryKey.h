#pragma once
// An open registry key with exactly one owner.
#include <windows.h>

#include <cstdint>

#include "shell/PlacementClamp.h"
#include "ui/OwnedHandle.h"

struct RegistryKeyFree {
  void operator()(HKEY key) const { ::RegCloseKey(key); }
};

class RegistryKey {
 public:
  // Opens root\path for reading and writing, creating it when missing.
  // Returns 0 or the Win32 error.
  std::uint32_t Create(HKEY root, const wchar_t* path);
  bool IsOpen() const { return static_cast<bool>(key_); }
  void Close() { key_.Reset(); }

  // Reads a value of at most 4 bytes; a longer one fails the read.
  StoredValue QueryDword(const wchar_t* name) const;
  // Writes a REG_DWORD. Returns 0 or the Win32 error.
  std::uint32_t SetDword(const wchar_t* name, std::uint32_t value) const;

 private:
  OwnedHandle<HKEY, RegistryKeyFree> key_;
};

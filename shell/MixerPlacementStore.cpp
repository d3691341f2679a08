/*
 * Keeps a named mixer window's top-left corner as two DWORD values under HKEY_CURRENT_USER and
 * picks where the window opens. Place pairs a stored corner with the caller's size; without both
 * values it cascades the window from the frame's rectangle, place steps along. Remember stores
 * only the corner.
 */
#include "shell/MixerPlacementStore.h"

#include "shell/RegistryKey.h"
#include "ui/MonitorWorkArea.h"
#include "ui/WindowFit.h"

namespace {

RECT ToRect(const LayoutRect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

// A value counts only when the read succeeded and it is a 4-byte REG_DWORD; anything else falls
// back to cascading.
bool IsDword(const StoredValue& value) {
  return value.read && value.type == kStoredDwordType && value.size == sizeof(std::uint32_t);
}

}  // namespace

// A stored place is moved whole onto the monitor it is on, or the nearest
// one when that monitor is gone.
RECT MixerPlacementStore::Place(const wchar_t* name, int place, SIZE size) const {
  RegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, keyPath_.c_str()) == 0) {
    const std::wstring base(name);
    const StoredValue x = key.QueryDword((base + L" PosX").c_str());
    const StoredValue y = key.QueryDword((base + L" PosY").c_str());
    if (IsDword(x) && IsDword(y)) {
      // The DWORDs are read as signed, so a stored 0xFFFFFF9C gives a left edge of -100, left of
      // the primary monitor.
      const RECT stored{static_cast<LONG>(x.data), static_cast<LONG>(y.data),
                        static_cast<LONG>(static_cast<std::int32_t>(x.data) + size.cx),
                        static_cast<LONG>(static_cast<std::int32_t>(y.data) + size.cy)};
      return ToRect(
          MovedInside(LayoutRect{stored.left, stored.top, stored.right, stored.bottom}, MonitorWorkArea(stored)));
    }
  }
  RECT frame{};
  // With no frame set, or a failed query, the cascade starts from an empty rectangle at the
  // origin.
  if (frame_ == nullptr || ::GetWindowRect(frame_, &frame) == FALSE) frame = RECT{0, 0, 0, 0};
  // One caption down and right per window, as windows cascade.
  const int step =
      ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYSIZEFRAME) + ::GetSystemMetrics(SM_CXPADDEDBORDER);
  return ToRect(Cascaded(LayoutRect{frame.left, frame.top, frame.right, frame.bottom}, step, place,
                         LayoutSize{size.cx, size.cy}, MonitorWorkArea(frame)));
}

void MixerPlacementStore::Remember(const wchar_t* name, const RECT& rect) const {
  RegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, keyPath_.c_str()) != 0) return;
  const std::wstring base(name);
  // Negative positions are stored as their two's-complement bits, which the signed read in Place
  // turns back.
  key.SetDword((base + L" PosX").c_str(), static_cast<std::uint32_t>(rect.left));
  key.SetDword((base + L" PosY").c_str(), static_cast<std::uint32_t>(rect.top));
}

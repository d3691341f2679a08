/*
 * Turns a toolbar resource into images beside menu commands. LoadMenuImages reads the toolbar
 * record and loads the bitmap strip once. It cuts one image per non-separator command with
 * MakeMenuImage and gives it, through SetItemImage, to every matching item at any submenu depth.
 * The returned GdiBitmap vector owns the images while the menu only holds their handles, so the
 * vector must outlive the menu's use of them.
 */
#include "ui/MenuImages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr WORD kToolbarResourceType = 241;

// Every item of menu and its submenus with the command shows image.
void SetItemImage(HMENU menu, UINT command, HBITMAP image) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // Items that open a submenu are searched recursively and never compared themselves, so images
    // reach commands at any depth.
    if (const HMENU submenu = ::GetSubMenu(menu, i)) {
      SetItemImage(submenu, command, image);
      continue;
    }
    if (::GetMenuItemID(menu, i) != command) continue;
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_BITMAP;
    item.hbmpItem = image;
    ::SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
  }
}

}  // namespace

HBITMAP MakeMenuImage(HBITMAP strip, int index, int width, int height) {
  BITMAP info{};
  if (strip == nullptr || index < 0 || width <= 0 || height <= 0 ||
      ::GetObjectW(strip, sizeof(info), &info) != sizeof(info)) {
    return nullptr;
  }
  // The index picks a column of the horizontal strip: with width 16, image 3 covers x 48 to 63 and
  // needs a strip at least 64 wide.
  const int left = index * width;
  if (left + width > info.bmWidth || height > info.bmHeight) return nullptr;

  // The whole strip as top-down 32-bit pixels.
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks GetDIBits for top-down rows, so row y starts at y * bmWidth in pixels.
  format.bmiHeader.biHeight = -info.bmHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight));
  const HDC screen = ::GetDC(nullptr);
  const int lines =
      ::GetDIBits(screen, strip, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &format, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  if (lines != info.bmHeight) return nullptr;

  bool hasAlpha = false;
  // Only a 32-bit strip with some non-zero alpha byte counts as carrying alpha; one whose alpha is
  // all zero falls back to the colour key, since otherwise every pixel would come out transparent.
  if (info.bmBitsPixel == 32) {
    hasAlpha = std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t pixel) { return (pixel >> 24) != 0; });
  }

  BITMAPINFO imageFormat = format;
  imageFormat.bmiHeader.biWidth = width;
  imageFormat.bmiHeader.biHeight = -height;
  void* bits = nullptr;
  const HBITMAP image = ::CreateDIBSection(nullptr, &imageFormat, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (image == nullptr || bits == nullptr) {
    if (image != nullptr) ::DeleteObject(image);
    return nullptr;
  }
  auto* target = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(info.bmWidth) +
                                         static_cast<std::size_t>(left + x)];
      std::uint32_t alpha = pixel >> 24;
      // Colour key: exactly light grey becomes fully transparent and any other colour fully
      // opaque.
      if (!hasAlpha) alpha = (pixel & 0xFFFFFFu) == 0xC0C0C0u ? 0u : 255u;
      // Colours are premultiplied by alpha: a blue of 200 at alpha 128 is stored as 200 * 128 /
      // 255 = 100.
      const std::uint32_t blue = (pixel & 0xFFu) * alpha / 255u;
      const std::uint32_t green = ((pixel >> 8) & 0xFFu) * alpha / 255u;
      const std::uint32_t red = ((pixel >> 16) & 0xFFu) * alpha / 255u;
      target[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          (alpha << 24) | (red << 16) | (green << 8) | blue;
    }
  }
  ::GdiFlush();
  return image;
}

// The toolbar record lists one command per image (0 for a separator, which
// takes no image); every item of the menu with such a command shows it.
std::vector<GdiBitmap> LoadMenuImages(HMENU menu, HINSTANCE instance, UINT toolbarId, UINT bitmapId) {
  std::vector<GdiBitmap> images;
  if (menu == nullptr || toolbarId == 0) return images;
  const HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(toolbarId), MAKEINTRESOURCEW(kToolbarResourceType));
  if (found == nullptr) return images;
  const DWORD size = ::SizeofResource(instance, found);
  const HGLOBAL loaded = ::LoadResource(instance, found);
  const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  // The record needs at least its four header words; a shorter resource yields no images.
  if (data == nullptr || size < 4 * sizeof(WORD)) return images;
  std::vector<WORD> words(size / sizeof(WORD));
  std::memcpy(words.data(), data, words.size() * sizeof(WORD));
  const int width = words[1];
  const int height = words[2];
  // The count is capped by the command words actually present, so a count of 10 in a record with
  // only 6 command words reads 6.
  const std::size_t count = std::min<std::size_t>(words[3], words.size() - 4);
  if (words[0] != 1 || count == 0) return images;

  // The strip is freed on return; each image is its own DIB section with copied pixels.
  const GdiBitmap strip(static_cast<HBITMAP>(
      ::LoadImageW(instance, MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!strip) return images;
  int imageIndex = 0;
  // The image index advances only for non-zero commands, because separators take no place in the
  // strip: commands 100, 0, 101 use images 0 and 1.
  for (std::size_t i = 0; i < count; ++i) {
    const UINT command = words[4 + i];
    if (command == 0) continue;
    GdiBitmap image(MakeMenuImage(strip.Get(), imageIndex++, width, height));
    // An image that cannot be cut skips its command, but its index has already been used up.
    if (!image) continue;
    SetItemImage(menu, command, image.Get());
    images.push_back(std::move(image));
  }
  return images;
}

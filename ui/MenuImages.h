#pragma once
// The images beside a menu's commands, taken from a toolbar resource: its
// record (resource type 241: version, image width, image height, count,
// commands) and the bitmap strip holding one image per command.
#include <windows.h>

#include <vector>

#include "ui/GdiObject.h"

// Gives every item of menu (submenus included) whose command the toolbar
// record toolbarId lists the image for it from bitmap bitmapId. The bitmaps
// returned are the ones the menu shows: keep them while it does. None
// without a record (toolbarId 0) or when the resources cannot be read.
std::vector<GdiBitmap> LoadMenuImages(HMENU menu, HINSTANCE instance, UINT toolbarId, UINT bitmapId);

// A toolbar image as a 32-bit top-down DIB with premultiplied alpha, as menu
// item bitmaps need. The source is 32-bit with alpha, or any depth with
// light grey (192, 192, 192) as its transparent colour.
HBITMAP MakeMenuImage(HBITMAP strip, int index, int width, int height);

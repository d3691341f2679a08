#pragma once
// A file read or written as a whole, for the commands that save and load
// what the user chose. A failed write never leaves a half-written file in
// place of a good one.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

// Writes beside the target first and then replaces it. ERROR_SUCCESS, or the
// system's error code with the target as it was and no temporary file left.
DWORD WriteWholeFile(const std::wstring& path, std::string_view bytes);

// The whole file into bytes. A file larger than maxBytes is refused unread
// with ERROR_FILE_TOO_LARGE.
DWORD ReadWholeFile(const std::wstring& path, std::uint64_t maxBytes, std::string* bytes);

// "<what>.\n<the system's text for error>": the text of a failed file
// operation's error box.
std::wstring FileErrorText(std::wstring_view what, DWORD error);

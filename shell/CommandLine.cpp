#include "shell/CommandLine.h"

#include <cstddef>
#include <cstdint>

namespace {

// Token separators: the ASCII white space (space, tab, LF, VT, FF, CR) and the
// Unicode line and paragraph separators and breaking spaces. No-break spaces
// (U+00A0, U+2007, U+202F) join words, so they do not separate tokens. A fixed
// table rather than iswspace keeps the result independent of the C locale and
// of the runtime library.
bool IsSeparator(wchar_t c) {
  switch (static_cast<std::uint32_t>(c)) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      break;
  }
  const auto code = static_cast<std::uint32_t>(c);
  return code >= 0x2000 && code <= 0x200A && code != 0x2007;
}

wchar_t FoldAscii(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c - L'A' + L'a');
  return c;
}

bool TokenEquals(std::wstring_view token, std::wstring_view option, bool ignoreCase) {
  if (token.size() != option.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const wchar_t a = ignoreCase ? FoldAscii(token[i]) : token[i];
    const wchar_t b = ignoreCase ? FoldAscii(option[i]) : option[i];
    if (a != b) return false;
  }
  return true;
}

}  // namespace

// Walks the tokens in place; an empty option matches nothing because no token
// is empty.
bool HasCommandLineOption(std::wstring_view commandLine, std::wstring_view option, bool ignoreCase) {
  if (option.empty()) return false;
  std::size_t pos = 0;
  while (pos < commandLine.size()) {
    while (pos < commandLine.size() && IsSeparator(commandLine[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < commandLine.size() && !IsSeparator(commandLine[pos])) ++pos;
    if (pos > start && TokenEquals(commandLine.substr(start, pos - start), option, ignoreCase)) {
      return true;
    }
  }
  return false;
}

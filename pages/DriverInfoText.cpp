#include "pages/DriverInfoText.h"

// The build type is followed by a blank and an empty qualifier, which leaves a
// trailing blank on that line; it is kept so the text stays as it always was.
std::wstring DriverInfoText(const DriverInfoValues& info) {
  const bool debug = (info.buildFlags & 1u) != 0;
  std::wstring text = L"\nDriver version: \t  ";
  text += std::to_wstring(info.driverMajor) + L'.' + std::to_wstring(info.driverMinor) + L'.' +
          std::to_wstring(info.driverSubVersion);
  text += L"\nBuild type: \t  ";
  text += debug ? L"debug" : L"release";
  text += L" \n\nInterface version: ";
  text += std::to_wstring(info.interfaceMajor) + L'.' + std::to_wstring(info.interfaceMinor);
  text += L'\n';
  return text;
}

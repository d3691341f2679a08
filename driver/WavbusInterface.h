#pragma once
// The device-interface class of the driver's control device, written once:
// as text it is the name every connection opens ("\\.\<name>"), as numbers
// the class whose arrivals the frame registers for.
#include <cstdint>

inline constexpr const wchar_t* kWavbusDriverName = L"{92D905AA-53E4-45e2-A45F-8A7929CC1C90}";

// The GUID's fields, as the system's GUID structure orders them.
struct WavbusGuid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};
};

namespace wavbus_guid {

constexpr std::uint32_t HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return static_cast<std::uint32_t>(c - L'0');
  if (c >= L'a' && c <= L'f') return static_cast<std::uint32_t>(c - L'a' + 10);
  if (c >= L'A' && c <= L'F') return static_cast<std::uint32_t>(c - L'A' + 10);
  throw "not a hexadecimal digit";  // in a constant expression: a compile error
}

constexpr std::uint32_t Hex(const wchar_t* text, int at, int digits) {
  std::uint32_t value = 0;
  for (int i = 0; i < digits; ++i) value = (value << 4) | HexDigit(text[at + i]);
  return value;
}

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
constexpr WavbusGuid Parse(const wchar_t* text) {
  WavbusGuid guid;
  guid.data1 = Hex(text, 1, 8);
  guid.data2 = static_cast<std::uint16_t>(Hex(text, 10, 4));
  guid.data3 = static_cast<std::uint16_t>(Hex(text, 15, 4));
  constexpr int kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) guid.data4[i] = static_cast<std::uint8_t>(Hex(text, kByteAt[i], 2));
  return guid;
}

}  // namespace wavbus_guid

inline constexpr WavbusGuid kWavbusInterfaceGuid = wavbus_guid::Parse(kWavbusDriverName);

// The class as the system's GUID type (or any structure of the same four
// fields).
template <typename Guid>
constexpr Guid WavbusInterfaceClass() {
  const WavbusGuid& g = kWavbusInterfaceGuid;
  return Guid{g.data1,
              g.data2,
              g.data3,
              {g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]}};
}

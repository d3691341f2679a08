#include "driver/WavbusStatus.h"

namespace {

struct StatusEntry {
  WavbusStatus value;
  const char* name;
};

#define WAVBUS_STATUS_ENTRY(name, value) {value, #name},
constexpr StatusEntry kStatusTable[] = {WAVBUS_STATUS_LIST(WAVBUS_STATUS_ENTRY)};
#undef WAVBUS_STATUS_ENTRY

}  // namespace

const char* StatusName(WavbusStatus status) {
  for (const StatusEntry& entry : kStatusTable) {
    if (entry.value == status) return entry.name;
  }
  return "???";
}

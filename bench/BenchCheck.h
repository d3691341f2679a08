#pragma once
// A benchmark that times a failing operation measures nothing: it stops
// with an error instead.
#include <benchmark/benchmark.h>

#include "driver/WavbusStatus.h"

// True (and the benchmark marked failed) when status is not success.
inline bool Failed(benchmark::State& state, WavbusStatus status, const char* what) {
  if (status == WAVBUS_STATUS_SUCCESS) return false;
  state.SkipWithError(what);
  return true;
}

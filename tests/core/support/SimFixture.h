#pragma once
// Puts a simulated driver behind the seam for the length of a test.
#include <gtest/gtest.h>

#include "platform/DeviceIo.h"
#include "sim/SimDriver.h"

class SimFixture : public ::testing::Test {
 protected:
  SimFixture() { SetCurrentDeviceIo(&sim_); }
  ~SimFixture() override { SetCurrentDeviceIo(nullptr); }

  // The simulated connection behind a context's handle, read under the
  // driver's lock.
  template <typename Read>
  auto OnlyConnection(Read&& read) {
    return sim_.Inspect([&](const SimDriverState& state) {
      const SimHandle* found = nullptr;
      for (const SimHandle& handle : state.handles) {
        if (handle.open) found = &handle;
      }
      return read(found);
    });
  }

  std::uint64_t Controls() {
    return sim_.Inspect([](const SimDriverState& state) { return state.stats.controls; });
  }

  SimDriver sim_;
};

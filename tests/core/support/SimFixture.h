#pragma once
// Puts a simulated driver behind the seam for the length of a test.
#include <gtest/gtest.h>

#include "platform/DeviceIo.h"
#include "sim/SimDriver.h"

class SimFixture : public ::testing::Test {
 protected:
  SimFixture() { SetCurrentDeviceIo(&sim_); }
  ~SimFixture() override { SetCurrentDeviceIo(nullptr); }

  // Reads the last open simulated connection under the driver's lock; a
  // test that finds none fails and reads an empty one.
  template <typename Read>
  auto OnlyConnection(Read&& read) {
    return sim_.Inspect([&](const SimDriverState& state) {
      static const SimHandle kNone{};
      const SimHandle* found = &kNone;
      for (const SimHandle& handle : state.handles) {
        if (handle.open) found = &handle;
      }
      if (found == &kNone) ADD_FAILURE() << "no open connection";
      return read(*found);
    });
  }

  bool AnyConnectionOpen() {
    return sim_.Inspect([](const SimDriverState& state) {
      for (const SimHandle& handle : state.handles) {
        if (handle.open) return true;
      }
      return false;
    });
  }

  std::uint64_t Controls() {
    return sim_.Inspect([](const SimDriverState& state) { return state.stats.controls; });
  }

  SimDriver sim_;
};

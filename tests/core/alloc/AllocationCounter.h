#pragma once
// Counts heap allocations made through operator new while a counter is
// alive, on every thread (the driver's completion thread included). The
// replacement operators live in RequestAllocationTest.cpp, in a
// program of its own so that the other tests keep the sanitizers' own.
#include <atomic>
#include <cstdint>

extern std::atomic<bool> gCountAllocations;
extern std::atomic<std::uint64_t> gAllocations;

class AllocationCounter {
 public:
  AllocationCounter() {
    gAllocations.store(0);
    gCountAllocations.store(true);
  }
  ~AllocationCounter() { gCountAllocations.store(false); }
  std::uint64_t Count() const { return gAllocations.load(); }
};

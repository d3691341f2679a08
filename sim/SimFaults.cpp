/*
 * Holds test-injected fault rules and hands them out one application at a time: Add fills the
 * first free slot and stamps it with a rising counter, and Take picks the matching rule with the
 * lowest stamp, so the oldest rule wins wherever its slot lies.
 */
#include "sim/SimFaults.h"

bool SimFaults::Add(SimFaultKind kind, std::uint32_t code, std::uint32_t value, std::uint32_t times,
                    std::uint32_t parameter) {
  // Zero applications is accepted, but nothing is stored.
  if (times == 0) return true;
  for (std::size_t i = 0; i < kMaxRules; ++i) {
    if (rules_[i].remaining != 0) continue;
    rules_[i] = SimFaultRule{kind, code, value, times, parameter};
    order_[i] = ++added_;
    ++active_;
    return true;
  }
  return false;
}

bool SimFaults::Take(SimFaultKind kind, std::uint32_t code, std::uint32_t* value, std::uint32_t parameter) {
  if (active_ == 0) return false;
  SimFaultRule* found = nullptr;
  std::uint64_t foundOrder = 0;
  for (std::size_t i = 0; i < kMaxRules; ++i) {
    SimFaultRule& rule = rules_[i];
    if (rule.remaining == 0 || rule.kind != kind) continue;
    if (rule.code != kSimAnyCode && rule.code != code) continue;
    if (rule.parameter != kSimAnyParameter && rule.parameter != parameter) continue;
    if (found == nullptr || order_[i] < foundOrder) {
      found = &rule;
      foundOrder = order_[i];
    }
  }
  if (found == nullptr) return false;
  if (value != nullptr) *value = found->value;
  // Rules with kSimAlways are never counted down.
  if (found->remaining != kSimAlways && --found->remaining == 0) --active_;
  return true;
}

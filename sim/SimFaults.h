#pragma once
// Faults that tests inject into the simulated driver: small rules, each
// matching one control or message code (or any) and applying a given number
// of times. Kept apart from the driver's own state so that every hook is
// orthogonal to the others.
#include <array>
#include <cstdint>

#include "driver/WavbusStatus.h"

inline constexpr std::uint32_t kSimAnyCode = 0;                 // matches every code
inline constexpr std::uint32_t kSimAlways = 0xFFFFFFFFu;        // a rule that never runs out
inline constexpr std::uint32_t kSimAnyParameter = 0xFFFFFFFFu;  // a rule not limited to one plug-in parameter

enum class SimFaultKind : std::uint8_t {
  kFailControl,        // value: the status a control request fails with
  kByteCount,          // value: the byte count a control request reports
  kDelayReply,         // value: milliseconds before the reply to a request message is queued
  kWithholdReply,      // the request message is carried out but never answered
  kStaleReply,         // value: SimStaleReply; a reply with an older sequence comes first
  kRecordCount,        // value: the count a control request's reply record states, whatever it holds
  kUnterminatedText,   // the reply's text fields fill their whole field, without a terminator
  kFailParameter,      // value: the status a plug-in request for the rule's parameter fails with
  kReplyParameter,     // value: the parameter word the reply of a plug-in read states
  kReplyEntryCount,    // value: the entry count the reply of a plug-in read for the rule's parameter states
  kReplyEntryChannel,  // value: the channel the first entry of that reply names
  kInterpose,          // value: the code of a notification a queue read hands out ahead of the queue
};

// How a stale reply precedes the right one.
enum class SimStaleReply : std::uint32_t {
  kSameSignal = 1,  // both queued, then one event signal
  kSeparate = 2,    // the stale one queued and signalled at once, the right one after its own delay
};

struct SimFaultRule {
  SimFaultKind kind = SimFaultKind::kFailControl;
  std::uint32_t code = kSimAnyCode;  // control code, or message code for the reply faults
  std::uint32_t value = 0;
  std::uint32_t remaining = 0;                 // 0 = unused slot
  std::uint32_t parameter = kSimAnyParameter;  // the plug-in parameter a rule is limited to
};

class SimFaults {
 public:
  static constexpr std::size_t kMaxRules = 32;

  // Adds a rule; false when every slot is in use.
  bool Add(SimFaultKind kind, std::uint32_t code, std::uint32_t value, std::uint32_t times,
           std::uint32_t parameter = kSimAnyParameter);

  // Uses up one application of the oldest rule of this kind that matches
  // the code (and, for a rule limited to one, the plug-in parameter of the
  // request) and stores its value; false when none applies.
  bool Take(SimFaultKind kind, std::uint32_t code, std::uint32_t* value = nullptr,
            std::uint32_t parameter = kSimAnyParameter);

  void Clear() {
    rules_ = {};
    active_ = 0;
  }
  const std::array<SimFaultRule, kMaxRules>& Rules() const { return rules_; }

 private:
  std::array<SimFaultRule, kMaxRules> rules_{};
  std::array<std::uint64_t, kMaxRules> order_{};  // when each rule was added: oldest applies first
  std::uint64_t added_ = 0;
  std::size_t active_ = 0;  // rules with applications left: none is the usual case, checked first
};

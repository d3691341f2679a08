// A device's settings file: read from the simulated demo, written, parsed
// back, checked against a device and applied; and the files the parser
// refuses, each with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "driver/WavbusClient.h"
#include "driver/WavbusDevice.h"
#include "driver/WavbusIoctl.h"
#include "driver/WavbusText.h"
#include "settings/DeviceSettingsTransfer.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLoadText.h"
#include "sim/SimDemoScenario.h"
#include "sim/SimDevice.h"
#include "support/SimFixture.h"

namespace {

// Pin ids built with SimPinId. AnalogOut uses 0 and the analog connector; Out uses 2 and the
// software connector. The channel number is zero-based here, while files name pins from 1.
constexpr std::uint32_t AnalogOut(std::uint32_t channel) { return SimPinId(0, kWavbusConnectorAnalog, channel); }
constexpr std::uint32_t Out(std::uint32_t channel) { return SimPinId(2, kSimConnectorSoftware, channel); }

// The demo behind a connected control client, both devices found.
class DeviceSettingsTransfer : public SimFixture {
 protected:
  // EXPECT rather than ASSERT inside the constructor, so a failure only records and lets
  // construction finish. SetUp then stops each test with ASSERT_NE before any test dereferences a
  // device that was not found.
  DeviceSettingsTransfer() {
    EXPECT_EQ(LoadDemoScenario(sim_, &demo_), WAVBUS_STATUS_SUCCESS);
    EXPECT_EQ(client_.ConnectControl(kWavbusDriverName), WAVBUS_STATUS_SUCCESS);
    bool changed = false;
    EXPECT_EQ(client_.UpdateDeviceList(&changed), WAVBUS_STATUS_SUCCESS);
    first_ = client_.FindDevice(demo_.first);
    second_ = client_.FindDevice(demo_.second);
  }

  void SetUp() override {
    ASSERT_NE(first_, nullptr);
    ASSERT_NE(second_, nullptr);
  }

  // Serial and name come from the device's UTF-16 info fields, converted to UTF-8. Everything else
  // comes from ReadDeviceSettings. The written text is returned even if the read failed; the
  // failure is only recorded.
  std::string Save(WavbusDevice& device) {
    DeviceSettings settings;
    settings.serial = Utf8FromUtf16(WavbusFieldText(device.Info().serialNumber));
    settings.name = Utf8FromUtf16(WavbusFieldText(device.Info().deviceName));
    EXPECT_EQ(ReadDeviceSettings(device, client_, &settings), WAVBUS_STATUS_SUCCESS);
    return WriteSettingsFile(settings);
  }

  // On a parse failure the message carries the line number and text, and the partly filled
  // settings are still returned.
  DeviceSettings Parse(const std::string& file) {
    DeviceSettings settings;
    SettingsProblem problem;
    EXPECT_TRUE(ParseSettingsFile(file, &settings, &problem)) << problem.line << ": " << problem.what;
    return settings;
  }

  // Runs read on the matching device inside sim_.Inspect, matching on deviceIdLow only. If no
  // device matches, it records a failure and still calls read on devices[0], so both return
  // statements of the lambda deduce the same type.
  template <typename Read>
  auto OnDevice(WAVBUS_DEVICE_ID id, Read&& read) {
    return sim_.Inspect([&](const SimDriverState& state) {
      for (const SimDevice& device : state.devices) {
        if (device.info.deviceIdLow == id.low) return read(device);
      }
      ADD_FAILURE() << "no such device";
      return read(state.devices[0]);
    });
  }

  SimDemoDevices demo_;
  WavbusCplClient client_;
  // Pointers found in the constructor. They stay null if FindDestination-style lookup by id fails,
  // which SetUp turns into a stopped test.
  WavbusDevice* first_ = nullptr;
  WavbusDevice* second_ = nullptr;
};

// Each expected line ends in \r\n, so the writer uses CRLF. The driver-wide section comes as one
// block after the device items.
TEST_F(DeviceSettingsTransfer, TheDemoDeviceWritesEveryItemAndParsesBackToTheSameFile) {
  const std::string file = Save(*second_);
  for (const char* line : {"zemi-settings 1\r\n", "serial \"ZM10002\"\r\n", "name \"Zemi 2\"\r\n",
                           "volume-bypass off\r\n", "volume \"Analog Out 3\" 0x00010200 -12.00 muted\r\n",
                           "weight \"Analog Out 1\" 0x00010000 \"Analog In 1\" 0x00020000 -6.00 active\r\n",
                           "weight \"Analog Out 2\" 0x00010100 \"Analog In 1\" 0x00020000 -6.00 inactive\r\n",
                           "echo-delay \"Channel 3\" 2 250\r\n", "echo-amplification \"Channel 1\" 0 0.400\r\n",
                           "[driver-wide]\r\nsample-rate 48000\r\ndriver-buffer 2\r\nasio-buffer 1\r\n"
                           "forbid-rate-change off\r\n"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line;
  }
  const DeviceSettings parsed = Parse(file);
  // Six volumes and 6 × 8 = 48 weights. Echo entries are two per channel, one delay and one
  // amplification.
  EXPECT_EQ(parsed.volumes.size(), 6u);
  EXPECT_EQ(parsed.weights.size(), 6u * 8u);  // every destination by every source
  EXPECT_EQ(parsed.echo.size(), 2u * kSimEchoChannels);
  // Writing the parsed settings must reproduce the file byte for byte, so parse and write agree on
  // every item.
  EXPECT_EQ(WriteSettingsFile(parsed), file);
  // The device without the effect has no echo lines; one without outputs
  // has no mixer lines, and still saves.
  EXPECT_EQ(Save(*first_).find("echo-"), std::string::npos);
  // A null list with count 0 removes the first device's hardware outputs.
  ASSERT_TRUE(sim_.ChangeMixerPins(demo_.first, kWavbusPinKindHardwareOutputs, nullptr, 0));
  const std::string bare = Save(*first_);
  // The search includes the newline and the quote so that "volume-bypass", which must still be
  // written, does not match.
  EXPECT_EQ(bare.find("\nvolume \""), std::string::npos);
  EXPECT_EQ(bare.find("weight"), std::string::npos);
  EXPECT_NE(bare.find("volume-bypass off"), std::string::npos);
}

// Four things are changed away from the saved file: another client's volume and weight, an echo
// delay set in the sim, and the panel's own bypass. The plan must skip nothing and restore all of
// them.
TEST_F(DeviceSettingsTransfer, LoadingPutsBackWhatOthersChangedWithOneRequestPerKind) {
  const DeviceSettings saved = Parse(Save(*second_));
  ASSERT_EQ(sim_.OtherClientSetVolume(demo_.second, {AnalogOut(0), 0, kWavbusVolumeFlagMuted, -4000}),
            WAVBUS_STATUS_SUCCESS);
  ASSERT_EQ(sim_.OtherClientSetWeight(demo_.second, {AnalogOut(0), Out(0), -2500, 0}), WAVBUS_STATUS_SUCCESS);
  ASSERT_TRUE(sim_.SetEchoValue(demo_.second, kWavbusEchoDelayMs, 2, 10));
  ASSERT_EQ(second_->SetVolumeBypass(true), WAVBUS_STATUS_SUCCESS);

  SettingsPlan plan;
  SettingsProblem problem;
  ASSERT_EQ(PlanDeviceSettings(saved, *second_, client_, &plan, &problem), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(plan.skipped, 0u);
  const std::uint64_t before = Controls();
  ASSERT_EQ(ApplyDeviceSettings(plan, *second_, client_, false), WAVBUS_STATUS_SUCCESS);
  // The count is the difference in Controls() across the apply only; planning is excluded by
  // reading before afterwards.
  EXPECT_EQ(Controls() - before, 7u);  // volumes, weights, bypass, two pairs of delays and of amplifications

  OnDevice(demo_.second, [](const SimDevice& device) {
    // FindDestination and FindSource return int indices into the pin and weight tables. The weight
    // table is indexed destination first, then source.
    const SimPin& out1 = device.pins[0].pins[static_cast<std::size_t>(device.FindDestination(AnalogOut(0)))];
    EXPECT_EQ(out1.volume, -300);
    EXPECT_EQ(out1.volumeFlags, 0);
    const SimWeight& weight = device.weights[static_cast<std::size_t>(device.FindDestination(AnalogOut(0)))]
                                            [static_cast<std::size_t>(device.FindSource(Out(0)))];
    EXPECT_EQ(weight.weight, 0);
    EXPECT_EQ(weight.flags, kWavbusWeightFlagActive);
    // Index 2 is the file's "Channel 3" line (echo-delay "Channel 3" 2 250), so the delay set to
    // 10 is back at 250.
    EXPECT_EQ(device.echoDelayMs[2], 250u);
    EXPECT_FALSE(device.volumeBypass);
    return 0;
  });
}

// The effect reads one channel per request and takes writes pair by pair;
// a reply that names other entries than the one asked fails the save
// instead of saving zeros.
TEST_F(DeviceSettingsTransfer, EchoValuesAreReadByChannelAndWrittenByPair) {
  // Two faults in turn. First, an amplification reply carries kSimEchoChannels entries instead of
  // one. Second, a delay reply names channel 5. ClearFaults ends each pass so the second fault is
  // tested alone.
  for (int fault = 0; fault < 2; ++fault) {
    ASSERT_TRUE(fault == 0 ? sim_.SetReplyEntryCount(kWavbusEchoAmplification, kSimEchoChannels)
                           : sim_.SetReplyEntryChannel(kWavbusEchoDelayMs, 5));
    DeviceSettings settings;
    EXPECT_EQ(ReadDeviceSettings(*second_, client_, &settings), WAVBUS_STATUS_INVALID_PARAMETER) << fault;
    sim_.ClearFaults();
  }

  // Three channels: a file naming channel 1's delay sends the pair 0/1 with
  // channel 0 as held; channel 2's amplification goes alone.
  ASSERT_TRUE(sim_.SetEchoLimits(demo_.second, 3, 500));
  // Channel 0 is held at 42 so the pair write for channel 1 must carry it along as the partner's
  // current value.
  ASSERT_TRUE(sim_.SetEchoValue(demo_.second, kWavbusEchoDelayMs, 0, 42));
  SettingsPlan plan;
  SettingsProblem problem;
  ASSERT_EQ(PlanDeviceSettings(Parse("zemi-settings 1\n"
                                     "echo-delay \"Channel 2\" 1 99\n"
                                     "echo-amplification \"Channel 3\" 2 0.250\n"),
                               *second_, client_, &plan, &problem),
            WAVBUS_STATUS_SUCCESS);
  // Two requests, but echoValues counts only the two values the file gave, not the three entries
  // sent.
  ASSERT_EQ(plan.echo.size(), 2u);
  EXPECT_EQ(plan.echoValues, 2u);
  // Picks the parameter, the count, and the first two entries' channel and value, so a one-entry
  // request shows zeros in its second slot.
  const auto entries = [](const WAVBUS_PLUGIN_PARAMS& params) {
    return std::tuple(params.parameter, params.countOrValue, params.entries[0].channel, params.entries[0].value,
                      params.entries[1].channel, params.entries[1].value);
  };
  // Channel 1 (file "Channel 2") pairs with 0: count 2, entries (0, 42) and (1, 99).
  EXPECT_EQ(entries(plan.echo[0]), std::tuple(kWavbusEchoDelayMs, 2u, 0u, 42u, 1u, 99u));
  // With three channels, channel 2 has no partner, so its amplification of 0.250 goes alone as 250
  // with count 1.
  EXPECT_EQ(entries(plan.echo[1]), std::tuple(kWavbusEchoAmplification, 1u, 2u, 250u, 0u, 0u));
  ASSERT_EQ(ApplyDeviceSettings(plan, *second_, client_, false), WAVBUS_STATUS_SUCCESS);
  OnDevice(demo_.second, [](const SimDevice& device) {
    EXPECT_EQ(device.echoDelayMs[0], 42u);
    EXPECT_EQ(device.echoDelayMs[1], 99u);
    EXPECT_EQ(device.echoAmplification[2], 250u);
    return 0;
  });
}

// The same plan is applied twice. With false, the driver keeps its values. With true, the changed
// rate, driver buffer and policy go in, while the ASIO buffer stays 1 and the fourth field 0x24 is
// untouched.
TEST_F(DeviceSettingsTransfer, DriverWideValuesAreSentOnlyWhenAsked) {
  DeviceSettings settings = Parse(Save(*first_));
  settings.driverWide.sampleRate.value = 96000;
  settings.driverWide.driverBufferStep.value = 4;
  settings.driverWide.forbidRateChange.value = true;
  SettingsPlan plan;
  SettingsProblem problem;
  ASSERT_EQ(PlanDeviceSettings(settings, *first_, client_, &plan, &problem), WAVBUS_STATUS_SUCCESS);
  ASSERT_EQ(ApplyDeviceSettings(plan, *first_, client_, false), WAVBUS_STATUS_SUCCESS);
  auto wide = [&] {
    return sim_.Inspect([](const SimDriverState& state) {
      return std::tuple(state.settings.currentRate, state.settings.driverBufferStep, state.settings.asioBufferStep,
                        state.settings.thirdSetting, state.settings.policy);
    });
  };
  EXPECT_EQ(wide(), std::tuple(48000u, 2u, 1u, 0x24u, 0u));
  ASSERT_EQ(ApplyDeviceSettings(plan, *first_, client_, true), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(wide(), std::tuple(96000u, 4u, 1u, 0x24u, kWavbusPolicyForbidRateChange));

  // With the ban on, a file that lifts it and changes the rate gets both in.
  settings.driverWide.sampleRate.value = 44100;
  // The driver now forbids rate changes. The file lifts the ban and sets 44100, and both must
  // land, so the policy is sent before the rate.
  settings.driverWide.forbidRateChange.value = false;
  ASSERT_EQ(PlanDeviceSettings(settings, *first_, client_, &plan, &problem), WAVBUS_STATUS_SUCCESS);
  ASSERT_EQ(ApplyDeviceSettings(plan, *first_, client_, true), WAVBUS_STATUS_SUCCESS);
  EXPECT_EQ(wide(), std::tuple(44100u, 4u, 1u, 0x24u, 0u));
}

// The three added lines name an output pin, a weight source and echo channel 8, none of which the
// device has. They are spliced in before "[driver-wide]" because device items are refused inside
// that section.
TEST_F(DeviceSettingsTransfer, ItemsTheDeviceLacksAreSkippedAndValuesBeyondItAreRefused) {
  const std::string file = Save(*second_);
  const std::string more =
      "volume \"Analog Out 9\" 0x00010800 0.00 unmuted\r\n"
      "weight \"Analog Out 1\" 0x00010000 \"Analog In 9\" 0x00020800 0.00 active\r\n"
      "echo-delay \"Channel 8\" 7 100\r\n";
  const std::size_t wide = file.find("[driver-wide]");
  SettingsPlan plan;
  SettingsProblem problem;
  ASSERT_EQ(
      PlanDeviceSettings(Parse(file.substr(0, wide) + more + file.substr(wide)), *second_, client_, &plan, &problem),
      WAVBUS_STATUS_SUCCESS);
  // Exactly the three extra lines are skipped; the volumes and echo values from the saved file all
  // stay in the plan.
  EXPECT_EQ(plan.skipped, 3u);
  EXPECT_EQ(plan.volumes.size(), 6u);
  EXPECT_EQ(plan.echoValues, 2u * kSimEchoChannels);
  // The device without the effect skips every echo line.
  ASSERT_EQ(PlanDeviceSettings(Parse(file), *first_, client_, &plan, &problem), WAVBUS_STATUS_SUCCESS);
  // The first device has no echo effect, so all 2 × kSimEchoChannels echo lines are skipped rather
  // than refused.
  EXPECT_EQ(plan.skipped, 2u * kSimEchoChannels);

  struct Case {
    std::string from;
    std::string to;
    const char* what;
  };
  // A delay refuses the file; a rate the driver does not offer only the
  // driver-wide part, and the device part still loads.
  const Case cases[] = {
      {"echo-delay \"Channel 3\" 2 250", "echo-delay \"Channel 3\" 2 501", "above this device's maximum of 500 ms"},
      {"sample-rate 48000", "sample-rate 2822400", "does not offer the sample rate 2822400 Hz"},
      {"sample-rate 48000", "sample-rate 48001", "does not offer the sample rate 48001 Hz"},
  };
  for (const Case& c : cases) {
    std::string changed = file;
    const std::size_t at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    changed.replace(at, c.from.size(), c.to);
    const int line =
        static_cast<int>(std::count(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
    const std::uint64_t before = Controls();
    problem = {};
    const WavbusStatus status = PlanDeviceSettings(Parse(changed), *second_, client_, &plan, &problem);
    // Planning may send up to 16 controls, which the message calls reads. The bound is only a
    // sanity check that planning writes nothing.
    EXPECT_LE(Controls() - before, 16u) << "only reads";
    // An echo value out of range fails the whole plan with its line. A bad rate fails only the
    // driver-wide part, which the plan records in driverWideProblem while still succeeding.
    if (c.to.starts_with("echo")) {
      EXPECT_EQ(status, WAVBUS_STATUS_INVALID_PARAMETER);
      EXPECT_EQ(problem.line, line);
      EXPECT_NE(problem.what.find(c.what), std::string::npos) << problem.what;
      continue;
    }
    ASSERT_EQ(status, WAVBUS_STATUS_SUCCESS) << c.to;
    EXPECT_EQ(plan.driverWideProblem.line, line);
    EXPECT_NE(plan.driverWideProblem.what.find(c.what), std::string::npos) << plan.driverWideProblem.what;
    const std::uint64_t planned = Controls();
    // Applying with driver-wide values asked returns INVALID_PARAMETER before any control is sent.
    // Without them, the device part applies.
    EXPECT_EQ(ApplyDeviceSettings(plan, *second_, client_, true), WAVBUS_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Controls(), planned) << "nothing sent";
    EXPECT_EQ(ApplyDeviceSettings(plan, *second_, client_, false), WAVBUS_STATUS_SUCCESS);
  }
}

// With rate changes forbidden and a file that keeps them forbidden, another
// rate is known to be refused before anything is sent. A failure part-way
// says what is in force and what is not.
TEST_F(DeviceSettingsTransfer, RefusalsAreForeseenAndAStopPartWayListsWhatWasApplied) {
  // The ban is set before saving, so the saved file keeps forbid-rate-change on, and planning can
  // foresee the refusal of 96000.
  ASSERT_EQ(client_.SetStreamingPolicy(kWavbusPolicyForbidRateChange, kWavbusSettingTimeoutMs), WAVBUS_STATUS_SUCCESS);
  DeviceSettings settings = Parse(Save(*second_));
  settings.driverWide.sampleRate.value = 96000;
  SettingsPlan plan;
  SettingsProblem problem;
  ASSERT_EQ(PlanDeviceSettings(settings, *second_, client_, &plan, &problem), WAVBUS_STATUS_SUCCESS);
  EXPECT_NE(plan.driverWideProblem.what.find("rate changes are forbidden"), std::string::npos)
      << plan.driverWideProblem.what;
  const std::uint64_t before = Controls();
  SettingsApplyReport report;
  EXPECT_EQ(ApplyDeviceSettings(plan, *second_, client_, true, &report), WAVBUS_STATUS_INVALID_PARAMETER);
  EXPECT_EQ(Controls(), before);
  // The file that lifts the ban gets its rate in.
  settings.driverWide.forbidRateChange.value = false;
  ASSERT_EQ(PlanDeviceSettings(settings, *second_, client_, &plan, &problem), WAVBUS_STATUS_SUCCESS);
  // Once the file lifts the ban, the rate problem is gone and the message is empty.
  EXPECT_EQ(plan.driverWideProblem.what, "");

  // Only writes of the amplification parameter fail, with a timeout.
  ASSERT_TRUE(
      sim_.FailPluginParameter(IOCTL_WAVBUS_SET_PLUGIN_PARAMETERS, WAVBUS_STATUS_TIMEOUT, kWavbusEchoAmplification));
  EXPECT_EQ(ApplyDeviceSettings(plan, *second_, client_, true, &report), WAVBUS_STATUS_TIMEOUT);
  // The report shows the apply order: volumes, crosspoints, bypass, delay pairs, amplification
  // pairs, buffer sizes, policy, then rate. Everything after the first failing request lands in
  // notApplied. Channels are named 1-based.
  EXPECT_EQ(report.applied,
            (std::vector<std::string>{"the volumes", "the crosspoints", "the volume bypass",
                                      "the echo delays of channels 1 and 2", "the echo delays of channels 3 and 4"}));
  EXPECT_EQ(report.notApplied,
            (std::vector<std::string>{"the echo amplifications of channels 1 and 2",
                                      "the echo amplifications of channels 3 and 4", "the buffer sizes",
                                      "the sample rate policy", "the sample rate"}));
  // Each list follows its heading, joined by ", " and ended with a period; the two parts are
  // separated by one newline.
  EXPECT_EQ(
      AppliedPartText(report),
      "Applied and in force: the volumes, the crosspoints, the volume bypass, the echo delays of channels 1 and 2, "
      "the echo delays of channels 3 and 4.\nNot applied: the echo amplifications of channels 1 and 2, the echo "
      "amplifications of channels 3 and 4, the buffer sizes, the sample rate policy, the sample rate.");
  // The rate was never sent, so it stays 48000.
  EXPECT_EQ(sim_.Inspect([](const SimDriverState& state) { return state.settings.currentRate; }), 48000u);
}

// The extremes a driver may hold: each one either goes through Save and
// Load unchanged, or Save refuses it and names it. Never a file that Load
// refuses afterwards.
TEST_F(DeviceSettingsTransfer, WhatSaveWritesLoadsBackOrSaveRefusesIt) {
  struct Case {
    std::function<bool(SimDriver&, WAVBUS_DEVICE_ID)> hold;
    // Holds the refusal message fragment; a null value means the round trip must keep the held
    // value.
    const char* refused;  // null: the round trip keeps the value
  };
  // in 0 holds the output's own volume, reported as "volume of"; Out(0) holds the weight from that
  // source. Gains are in hundredths of a dB, so -32768 reads -327.68 dB, and -6000 and 600 are the
  // file's accepted ends of -60.00 and 6.00.
  const auto gain = [](std::uint32_t in, std::int16_t value) {
    return [in, value](SimDriver& sim, WAVBUS_DEVICE_ID id) { return sim.HoldGain(id, AnalogOut(2), in, value); };
  };
  // Sets the value for channel index 3, which messages name "channel 4". Amplification is in
  // thousandths, so 1005 is 1.005, just above the 1.000 limit. The delay limit is the device's 500
  // ms.
  const auto echo = [](std::uint32_t parameter, std::uint32_t value) {
    return
        [parameter, value](SimDriver& sim, WAVBUS_DEVICE_ID id) { return sim.SetEchoValue(id, parameter, 3, value); };
  };
  const Case cases[] = {
      {gain(0, -32768), "volume of \"Analog Out 3\" 0x00010200 is -327.68 dB"},
      {gain(0, 32767), "volume of \"Analog Out 3\" 0x00010200 is 327.67 dB"},
      {gain(Out(0), -32768), "\"Analog Out 3\" 0x00010200 from \"Out 1\" 0x00030002 is -327.68 dB"},
      {gain(Out(0), 32767), "from \"Out 1\" 0x00030002 is 327.67 dB"},
      {gain(0, -6000), nullptr},
      {gain(Out(0), 600), nullptr},
      {echo(kWavbusEchoAmplification, 0), nullptr},
      {echo(kWavbusEchoAmplification, 1000), nullptr},
      {echo(kWavbusEchoAmplification, 1005), "echo amplification of channel 4 is 1.005"},
      {echo(kWavbusEchoDelayMs, 0), nullptr},
      {echo(kWavbusEchoDelayMs, 500), nullptr},
      {echo(kWavbusEchoDelayMs, 501), "echo delay of channel 4 is 501 ms, above this device's maximum of 500 ms"},
  };
  for (const Case& c : cases) {
    // Saved before each hold so a refused case can be undone by loading it back.
    const std::string before = Save(*second_);
    ASSERT_TRUE(c.hold(sim_, demo_.second));
    DeviceSettings settings;
    ASSERT_EQ(ReadDeviceSettings(*second_, client_, &settings), WAVBUS_STATUS_SUCCESS);
    SettingsProblem problem;
    // SettingsLoadBack checks what was read against what a later load would refuse, without a
    // file.
    const bool kept = SettingsLoadBack(settings, &problem);
    if (c.refused != nullptr) {
      EXPECT_FALSE(kept) << c.refused;
      EXPECT_NE(problem.what.find(c.refused), std::string::npos) << problem.what;
      // Put the device back for the next case.
      SettingsPlan plan;
      ASSERT_EQ(PlanDeviceSettings(Parse(before), *second_, client_, &plan, &problem), WAVBUS_STATUS_SUCCESS);
      ASSERT_EQ(ApplyDeviceSettings(plan, *second_, client_, false), WAVBUS_STATUS_SUCCESS);
      continue;
    }
    ASSERT_TRUE(kept) << problem.what;
    const std::string file = Save(*second_);
    // Another value in its place, then the file: the value is back.
    ASSERT_EQ(sim_.OtherClientSetVolume(demo_.second, {AnalogOut(2), 0, 0, -100}), WAVBUS_STATUS_SUCCESS);
    ASSERT_TRUE(sim_.SetEchoValue(demo_.second, kWavbusEchoDelayMs, 3, 7));
    ASSERT_TRUE(sim_.SetEchoValue(demo_.second, kWavbusEchoAmplification, 3, 7));
    ASSERT_EQ(sim_.OtherClientSetWeight(demo_.second, {AnalogOut(2), Out(0), -100, 0}), WAVBUS_STATUS_SUCCESS);
    SettingsPlan plan;
    ASSERT_EQ(PlanDeviceSettings(Parse(file), *second_, client_, &plan, &problem), WAVBUS_STATUS_SUCCESS)
        << problem.what;
    ASSERT_EQ(ApplyDeviceSettings(plan, *second_, client_, false), WAVBUS_STATUS_SUCCESS);
    EXPECT_EQ(Save(*second_), file);
  }
}

TEST(SettingsFile, MalformedFilesAreRefusedWithTheirLine) {
  const std::string good =
      "zemi-settings 1\n"                                                      // 1
      "serial \"ZM1\"\n"                                                       // 2
      "volume \"Analog Out 1\" 0x00010000 -3.00 unmuted\n"                     // 3
      "weight \"Analog Out 1\" 0x00010000 \"Out 1\" 0x00030002 6.00 active\n"  // 4
      "echo-amplification \"Channel 2\" 1 1.000\n"                             // 5
      "[driver-wide]\n"                                                        // 6
      "asio-buffer 3\n";                                                       // 7
  DeviceSettings settings;
  SettingsProblem problem;
  ASSERT_TRUE(ParseSettingsFile(good, &settings, &problem)) << problem.what;
  ASSERT_EQ(settings.weights.size(), 1u);
  EXPECT_EQ(settings.weights[0].weight, 600);
  EXPECT_EQ(settings.echo[0].value, 1000u);

  struct Case {
    std::string text;
    int line;
    const char* what;
  };
  // 0x10000 and 0x00010000 are the same pin, so the second volume is "given twice". The \x escape
  // is accepted only for control characters, so \x41 is refused. The line-3 UTF-8 case uses CRLF
  // lines.
  const Case cases[] = {
      {"", 1, "first line must be"},
      {"zemi-settings 2\n", 1, "version"},
      {"zemi-settings 1\nloudness 11\n", 2, "unknown key \"loudness\""},
      {"zemi-settings 1\n# a note\n\nvolume \"Analog Out 1\" 0x00010000 6.01 unmuted\n", 4, "outside -60.00"},
      {"zemi-settings 1\nvolume \"Analog Out 1\" 0x00010000 -60.01 unmuted\n", 2, "outside -60.00"},
      {"zemi-settings 1\nvolume \"Analog Out 1\" 0x00010000 -3.0 unmuted\n", 2, "2 decimals"},
      {"zemi-settings 1\nvolume \"Analog Out 1\" 0x00010000 -3.00\n", 2, "ends early"},
      {"zemi-settings 1\nvolume \"Analog Out 1\" 0x00010000 -3.00 unmuted loud\n", 2, "unexpected text"},
      {"zemi-settings 1\nvolume \"Analog Out 1 0x00010000 -3.00 unmuted\n", 2, "not closed"},
      {"zemi-settings 1\nvolume \"Analog Out 2\" 0x00010000 -3.00 unmuted\n", 2, "does not match the pin 0x00010000"},
      {"zemi-settings 1\nvolume \"Analog Out 1\" 0x1000000000 -3.00 unmuted\n", 2, "hexadecimal"},
      {"zemi-settings 1\nvolume \"Analog Out 1\" 0x00010000 -3.00 off\n", 2, "neither muted nor unmuted"},
      {good + "volume \"Analog Out 1\" 0x00010000 0.00 muted\n", 8, "in the driver-wide section"},
      {"zemi-settings 1\nasio-buffer 1\n", 2, "belongs in"},
      {"zemi-settings 1\nvolume \"Analog Out 1\" 0x10000 0.00 muted\nvolume \"Analog Out 1\" 0x00010000 0.00 muted\n",
       3, "given twice"},
      {"zemi-settings 1\nweight \"Analog Out 1\" 0x00010000 \"Out 1\" 0x00030002 0.00 active\n"
       "weight \"Analog Out 1\" 0x00010000 \"Out 1\" 0x00030002 1.00 active\n",
       3, "given twice"},
      {"zemi-settings 1\nserial \"a\"\nserial \"b\"\n", 3, "first on line 2"},
      {"zemi-settings 1\necho-delay \"Channel 1\" 0 10\necho-delay \"Channel 1\" 0 20\n", 3, "given twice"},
      {"zemi-settings 1\necho-amplification \"Channel 1\" 0 1.001\n", 2, "above 1.000"},
      {"zemi-settings 1\necho-delay \"Channel 65\" 64 10\n", 2, "above 63"},
      {"zemi-settings 1\necho-delay \"Channel 1\" 0 99999999999\n", 2, "too large"},
      {"zemi-settings 1\n[driver-wide]\ndriver-buffer 6\n", 3, "above 5"},
      {"zemi-settings 1\n[driver-wide]\nsample-rate 0\n", 3, "out of range"},
      {"zemi-settings 1\n[driver-wide]\n[driver-wide]\n", 3, "twice"},
      {"zemi-settings 1\nname \"a\\x41\"\n", 2, "unknown escape"},  // only control characters
      {"zemi-settings 1\nname \"a\\x1\"\n", 2, "unknown escape"},
      {"zemi-settings 1\nname \"a\\q\"\n", 2, "unknown escape"},
      {"zemi-settings 1\nname \"Zemi \xC3\"\n", 2, "not valid UTF-8"},
      {"zemi-settings 1\r\nserial \"ok\"\r\nname \"\xED\xA0\x80\"\r\n", 3, "not valid UTF-8"},  // a surrogate
      {"zemi-settings 1\nname \"\xC0\xAF\"\n", 2, "not valid UTF-8"},                           // overlong
  };
  for (const Case& c : cases) {
    problem = {};
    // One volume is put in before each parse, and a failed parse must leave it, so nothing is
    // stored unless the whole file parses.
    settings.volumes.assign(1, SettingsVolume{});
    EXPECT_FALSE(ParseSettingsFile(c.text, &settings, &problem)) << c.text;
    EXPECT_EQ(problem.line, c.line) << c.text;
    EXPECT_NE(problem.what.find(c.what), std::string::npos) << c.text << " -> " << problem.what;
    EXPECT_EQ(settings.volumes.size(), 1u) << "nothing kept";
  }
}

TEST(SettingsFile, TextsOfTheDeviceKeepEveryCharacter) {
  DeviceSettings settings;
  // The name mixes quotes, a backslash, non-ASCII text, an emoji, tab, CR, LF and control
  // characters. The writer must escape each so that parsing returns the same bytes.
  settings.name = Utf8FromUtf16(u"Zémi \"studio\" \\ 声卡 \U0001F3B5\tA\r\nB\x01\x1F\x7F");
  settings.serial = "\t\\t\"";
  // An unpaired UTF-16 surrogate is replaced rather than dropped, so the characters around it stay
  // in place.
  EXPECT_EQ(Utf8FromUtf16(u"a\xD800z"), "a\xEF\xBF\xBDz");
  DeviceSettings parsed;
  SettingsProblem problem;
  // A UTF-8 byte order mark before the first line is accepted.
  ASSERT_TRUE(ParseSettingsFile("\xEF\xBB\xBF" + WriteSettingsFile(settings), &parsed, &problem)) << problem.what;
  EXPECT_EQ(parsed.name, settings.name);
  EXPECT_EQ(parsed.serial, settings.serial);
  // LoadBack also accepts these texts, so the escaping gives files a later load takes.
  EXPECT_TRUE(SettingsLoadBack(settings, &problem)) << problem.what;
}

}  // namespace

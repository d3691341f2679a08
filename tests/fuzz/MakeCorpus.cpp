// Writes the seed corpus of the driver fuzz target: scripts of the client's
// operations run against the simulated driver with the demo loaded, each
// answer of the driver recorded in the fuzz input format.
//   make_driver_corpus FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "driver/WavbusClient.h"
#include "driver/WavbusIoctl.h"
#include "platform/DeviceIo.h"
#include "sim/SimDemoScenario.h"
#include "sim/SimDriver.h"
#include "tests/fuzz/ClientScript.h"
#include "tests/fuzz/FuzzStream.h"

namespace {

// The seam in front of the simulated driver: passes every request on and
// writes down the answer as the fuzz target would read it.
class RecordingDeviceIo final : public DeviceIo {
 public:
  RecordingDeviceIo(SimDriver& sim, FuzzWriter& out) : sim_(sim), out_(out) {}

  HANDLE Open(const wchar_t* path) override { return sim_.Open(path); }
  void Close(HANDLE handle) override { sim_.Close(handle); }

  BOOL Control(HANDLE handle, DWORD code, void* in, DWORD inSize, void* outBuffer, DWORD outSize, DWORD* bytes,
               OVERLAPPED* overlapped) override {
    // A posted request message is recorded with the reply signal, so in the fuzz target the
    // client's reply event is set for it.
    std::uint8_t flags = code == IOCTL_WAVBUS_POST_REQUEST_MESSAGE ? kFuzzAnswerSignalReply : 0;
    BOOL done = sim_.Control(handle, code, in, inSize, outBuffer, outSize, bytes, overlapped);
    // A pended request is completed at once through the simulated driver, so its final status,
    // error and byte count go into the same answer as the pend flag.
    if (!done && GetLastError() == ERROR_IO_PENDING) {
      // Waited for here, so that the answer is known when it is written.
      flags |= kFuzzAnswerPend;
      pendedDone_ = sim_.WaitResult(handle, overlapped, &pendedBytes_);
      pendedError_ = pendedDone_ ? 0 : GetLastError();
      // Records what WaitResult will later hand back. The client still sees a pend, as it would
      // from the fuzz seam.
      Record(flags, pendedDone_, pendedError_, pendedBytes_, outBuffer, outSize);
      // Set again after WaitResult and Record, which may have changed the thread's last error, so
      // the client takes the pended path.
      SetLastError(ERROR_IO_PENDING);
      return FALSE;
    }
    // The error is read before Record, which keeps it in lastError_ and may then touch the last
    // error while writing.
    Record(flags, done, done ? 0 : GetLastError(), *bytes, outBuffer, outSize);
    lastFailed_ = !done;
    // Restores the simulated driver's error for the client, whatever the recording did in between.
    if (!done) SetLastError(lastError_);
    return done;
  }

  BOOL Cancel(HANDLE handle, OVERLAPPED* overlapped) override { return sim_.Cancel(handle, overlapped); }

  // Replays the result already taken in Control, so the simulated driver is not waited on twice.
  BOOL WaitResult(HANDLE, OVERLAPPED*, DWORD* bytes) override {
    *bytes = pendedBytes_;
    // A failed completion counts as the last answer failing, matching the fuzz seam's LastFailed
    // after a pend.
    lastFailed_ = !pendedDone_;
    if (!pendedDone_) SetLastError(pendedError_);
    return pendedDone_;
  }

  bool LastFailed() const { return lastFailed_; }
  // The target disconnects after the input's end by itself: what follows
  // the script is not part of the input.
  void StopRecording() { recording_ = false; }

 private:
  void Record(std::uint8_t flags, BOOL done, DWORD error, DWORD bytes, const void* data, DWORD outSize) {
    // The fail bit comes from the driver's result, not from the error value, so a failure is
    // recorded even with error 0.
    if (!done) flags |= kFuzzAnswerFail;
    // Kept even after recording stops, because Control restores it on failure.
    lastError_ = error;
    if (!recording_) return;
    // Only the bytes the buffer holds are written, as the fuzz seam copies at most that many. The
    // reported count still goes in whole.
    DWORD length = bytes < outSize ? bytes : outSize;
    out_.Answer(flags, error, bytes, data, static_cast<std::uint16_t>(data != nullptr ? length : 0));
  }

  SimDriver& sim_;
  FuzzWriter& out_;
  BOOL pendedDone_ = FALSE;
  DWORD pendedBytes_ = 0;
  DWORD pendedError_ = 0;
  DWORD lastError_ = 0;
  bool lastFailed_ = false;
  bool recording_ = true;
};

// Plays a fixed list of operation bytes and writes each into the input.
class RecordingScriptSource final : public ClientScriptSource {
 public:
  RecordingScriptSource(const std::vector<std::uint8_t>& script, FuzzWriter& out, const RecordingDeviceIo& io)
      : script_(script), out_(out), io_(io) {}
  // Ends after the last script byte, so the target, reading the same bytes, runs the same
  // operations.
  bool Ended() override { return next_ >= script_.size(); }
  std::uint8_t Next() override {
    std::uint8_t value = next_ < script_.size() ? script_[next_++] : 0;
    // Every byte handed to the script is also written into the input, between the recorded
    // answers, in the order the fuzz target will read them.
    out_.Byte(value);
    return value;
  }
  bool LastAnswerFailed() override { return io_.LastFailed(); }

 private:
  const std::vector<std::uint8_t>& script_;
  FuzzWriter& out_;
  const RecordingDeviceIo& io_;
  std::size_t next_ = 0;
};

// Turns an operation into the byte RunClientOp reads back. The value is below kCount, so the
// modulo there keeps it as it is.
constexpr std::uint8_t Op(ClientOp op) { return static_cast<std::uint8_t>(op); }

struct Seed {
  const char* name;
  std::vector<std::uint8_t> script;
  // Driver events between connecting and the script, so that notifications
  // and faults are queued.
  void (*prepare)(SimDriver&, const SimDemoDevices&);
};

// Each device operation is followed by its two argument bytes, even where it ignores them, because
// RunDeviceOp always reads both.
std::vector<Seed> Seeds() {
  auto none = [](SimDriver&, const SimDemoDevices&) {};
  std::vector<Seed> seeds;
  seeds.push_back({"driver-reads",
                   {Op(ClientOp::kDriverInfo), Op(ClientOp::kAsioInChannels), Op(ClientOp::kAsioOutChannels),
                    Op(ClientOp::kChannelInfo), Op(ClientOp::kSampleRates), Op(ClientOp::kBufferSizes),
                    Op(ClientOp::kStreamingStatus), Op(ClientOp::kStatusCounters), Op(ClientOp::kStreamingPolicy)},
                   none});
  seeds.push_back({"device-list", {Op(ClientOp::kUpdateDeviceList), Op(ClientOp::kUpdateDeviceList)}, none});
  seeds.push_back({"settings",
                   {Op(ClientOp::kSetSampleRate), Op(ClientOp::kDrainNotifications), Op(ClientOp::kSetStreamingPolicy),
                    0, Op(ClientOp::kTransact), 1, Op(ClientOp::kTransact), 2},
                   none});
  seeds.push_back({"notifications",
                   {Op(ClientOp::kReadNotification), Op(ClientOp::kDrainNotifications)},
                   [](SimDriver& sim, const SimDemoDevices& devices) {
                     sim.AsioHostSetSampleRate(96000);
                     sim.RaiseCounter(1, 2);
                     sim.OtherClientSetVolume(devices.first, WAVBUS_VOLUME_ITEM{});
                     sim.UnplugDevice(devices.second);
                   }});
  // (16 << 2) | k asks for a room of 16 pins of kind k, and a count of 4 or 2 asks for that many
  // items of device 0.
  seeds.push_back({"mixer",
                   {Op(ClientOp::kUpdateDeviceList),
                    Op(ClientOp::kMixerPins),
                    0,
                    (16 << 2) | 0,
                    Op(ClientOp::kMixerPins),
                    0,
                    (16 << 2) | 1,
                    Op(ClientOp::kMixerPins),
                    0,
                    (16 << 2) | 2,
                    Op(ClientOp::kInputLevels),
                    0,
                    4,
                    Op(ClientOp::kOutputLevels),
                    0,
                    4,
                    Op(ClientOp::kGetVolumes),
                    0,
                    4,
                    Op(ClientOp::kGetWeights),
                    0,
                    4,
                    Op(ClientOp::kSetVolumes),
                    0,
                    2,
                    Op(ClientOp::kSetWeights),
                    0,
                    2,
                    Op(ClientOp::kGetVolumeBypass),
                    0,
                    0,
                    Op(ClientOp::kSetVolumeBypass),
                    0,
                    1,
                    Op(ClientOp::kSetMuteBypass),
                    0,
                    1},
                   none});
  // The four gets ask for parameters 0 to 3 of device 1. The set writes parameter 2 with the value
  // 1.
  seeds.push_back(
      {"echo",
       {Op(ClientOp::kUpdateDeviceList), Op(ClientOp::kGetPlugin), 1, 0, Op(ClientOp::kGetPlugin), 1, 1,
        Op(ClientOp::kGetPlugin), 1, 2, Op(ClientOp::kGetPlugin), 1, 3, Op(ClientOp::kSetPlugin), 1, (1 << 2) | 2},
       none});
  seeds.push_back({"pended",
                   {Op(ClientOp::kSampleRates), Op(ClientOp::kUpdateDeviceList), Op(ClientOp::kObserver)},
                   [](SimDriver& sim, const SimDemoDevices&) {
                     sim.SetCompletion(kSimAnyCode, SimCompletion{true, 1});
                   }});
  seeds.push_back({"stale-reply",
                   {Op(ClientOp::kSetSampleRate), Op(ClientOp::kTransact), 0},
                   [](SimDriver& sim, const SimDemoDevices&) {
                     sim.StaleReplyFirst(kWavbusRequestSetSampleRate, SimStaleReply::kSameSignal, 2);
                   }});
  // Each fault is placed on a request that the script then makes, so the recorded answers carry it
  // into the input.
  seeds.push_back({"faults",
                   {Op(ClientOp::kSampleRates), Op(ClientOp::kAsioInChannels), Op(ClientOp::kUpdateDeviceList),
                    Op(ClientOp::kDriverInfo), Op(ClientOp::kStatusCounters)},
                   [](SimDriver& sim, const SimDemoDevices&) {
                     sim.SetRecordCount(IOCTL_WAVBUS_GET_SAMPLE_RATES, 40);
                     sim.SetByteCount(IOCTL_WAVBUS_GET_ASIO_IN_CHANNELS, 4);
                     sim.UnterminatedText(IOCTL_WAVBUS_ENUMERATE_DEVICES);
                     sim.FailControl(IOCTL_WAVBUS_GET_STATUS_COUNTERS, WAVBUS_STATUS_DEVICE_REMOVED);
                   }});
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  // Each seed gets a fresh writer, simulated driver and demo, so no seed's answers depend on
  // another's.
  for (const Seed& seed : Seeds()) {
    FuzzWriter out;
    SimDriver sim;
    SimDemoDevices devices;
    if (LoadDemoScenario(sim, &devices) != WAVBUS_STATUS_SUCCESS) return 1;
    RecordingDeviceIo io(sim, out);
    // Installed before the client is built and removed only after it is destroyed, so every open
    // and close of the client goes through the recorder.
    SetCurrentDeviceIo(&io);
    {
      WavbusCplClient client;
      RecordingScriptSource source(seed.script, out, io);
      // Connecting is recorded first, as the target connects first.
      client.ConnectControl(kWavbusDriverName);
      seed.prepare(sim, devices);
      while (!source.Ended()) RunClientOp(client, source);
      // What Disconnect asks for is not recorded, since the target's own disconnect after the
      // input's end reads past the stream.
      io.StopRecording();
      client.Disconnect();
    }
    SetCurrentDeviceIo(nullptr);
    // The seed's name is the file name inside the given folder.
    std::string path = std::string(argv[1]) + "/" + seed.name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 1;
    std::fwrite(out.Bytes().data(), 1, out.Bytes().size(), file);
    std::fclose(file);
    std::printf("%s: %zu bytes\n", path.c_str(), out.Bytes().size());
  }
  return 0;
}

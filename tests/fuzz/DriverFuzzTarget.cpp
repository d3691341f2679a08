// libFuzzer target: the panel's client against a driver whose every answer
// comes from the fuzz input (see FuzzStream.h for the format).
#include <cstddef>
#include <cstdint>

#include "driver/WavbusClient.h"
#include "platform/DeviceIo.h"
#include "tests/fuzz/ClientScript.h"
#include "tests/fuzz/FuzzDeviceIo.h"

namespace {

class FuzzScriptSource final : public ClientScriptSource {
 public:
  FuzzScriptSource(FuzzReader& input, const FuzzDeviceIo& io) : input_(input), io_(io) {}
  bool Ended() override { return input_.Exhausted(); }
  std::uint8_t Next() override { return input_.Byte(); }
  bool LastAnswerFailed() override { return io_.LastFailed(); }

 private:
  FuzzReader& input_;
  const FuzzDeviceIo& io_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReader input(data, size);
  FuzzDeviceIo io(input);
  SetCurrentDeviceIo(&io);
  {
    WavbusCplClient client;
    FuzzScriptSource source(input, io);
    RunClientScript(client, source);
  }
  SetCurrentDeviceIo(nullptr);
  // Every handle the client opened is closed once the client is gone.
  if (io.OpenHandles() != 0) __builtin_trap();
  return 0;
}

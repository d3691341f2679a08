#pragma once
// A driver at the seam that answers every control request with the next
// answer of a fuzz input: any status, pended or at once, any byte count, any
// record bytes, and signals of the client's events when the input asks.
#include "platform/DeviceIo.h"
#include "tests/fuzz/FuzzStream.h"

class FuzzDeviceIo final : public DeviceIo {
 public:
  explicit FuzzDeviceIo(FuzzReader& input) : input_(input) {}

  HANDLE Open(const wchar_t* path) override;
  BOOL Control(HANDLE handle, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* bytesReturned,
               OVERLAPPED* overlapped) override;
  BOOL WaitResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* bytesTransferred) override;
  BOOL Cancel(HANDLE handle, OVERLAPPED* overlapped) override;
  void Close(HANDLE handle) override;

  // Whether the last answer handed out was a failure (also after a pend).
  bool LastFailed() const { return lastFailed_; }
  int OpenHandles() const { return openHandles_; }

 private:
  BOOL Deliver(const FuzzAnswer& answer, void* out, DWORD outSize, DWORD* bytes);

  FuzzReader& input_;
  FuzzAnswer pended_{};
  void* pendedOut_ = nullptr;
  DWORD pendedOutSize_ = 0;
  bool pending_ = false;
  bool lastFailed_ = false;
  int openHandles_ = 0;
  std::uintptr_t nextHandle_ = 0x100;
  std::uint32_t replyEvent_ = 0;
  std::uint32_t notifyEvent_ = 0;
};

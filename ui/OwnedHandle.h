#pragma once
// Exactly one owner for a system handle: frees it in the destructor, moves,
// never copies. Free is a functor that releases a non-null handle.
#include <utility>

template <typename Handle, typename Free>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(Handle handle) : handle_(handle) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, Handle{}));
    return *this;
  }
  ~OwnedHandle() { Reset(); }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle{}; }

  void Reset(Handle handle = Handle{}) {
    if (handle_ != Handle{} && handle_ != handle) Free{}(handle_);
    handle_ = handle;
  }
  // Gives up ownership, for handing the handle to an API that takes it over.
  [[nodiscard]] Handle Release() { return std::exchange(handle_, Handle{}); }

 private:
  Handle handle_{};
};

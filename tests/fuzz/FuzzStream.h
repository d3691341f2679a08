#pragma once
// The byte format of a fuzz input: one stream read front to back by both the
// script (which operation comes next, and its argument) and the fuzzing seam
// (the driver's answer to each control request, in the order they are made).
// The corpus maker writes the same format from the simulated driver's answers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Bits of an answer's first byte.
inline constexpr std::uint8_t kFuzzAnswerPend = 0x1;          // completes through WaitResult
inline constexpr std::uint8_t kFuzzAnswerFail = 0x2;          // fails with the answer's error
inline constexpr std::uint8_t kFuzzAnswerSignalReply = 0x4;   // signals the reply event
inline constexpr std::uint8_t kFuzzAnswerSignalNotify = 0x8;  // signals the notify event

// One answer: flags, error, byte count reported, and the bytes written to the
// caller's buffer (never more than it holds).
struct FuzzAnswer {
  std::uint8_t flags = 0;
  std::uint32_t error = 0;
  std::uint32_t byteCount = 0;
  const std::uint8_t* data = nullptr;
  std::uint16_t dataLength = 0;
};

// Reads the stream; past its end every read gives zeros and Exhausted() is
// true.
class FuzzReader {
 public:
  FuzzReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Exhausted() const { return offset_ >= size_; }

  std::uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }

  std::uint32_t Word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return value;
  }

  // False when the stream has ended: the seam then answers as a driver
  // with nothing more to say.
  bool Answer(FuzzAnswer* answer) {
    if (Exhausted()) return false;
    answer->flags = Byte();
    answer->error = Word();
    answer->byteCount = Word();
    std::uint16_t length = static_cast<std::uint16_t>(Byte() | (Byte() << 8));
    std::size_t left = offset_ < size_ ? size_ - offset_ : 0;
    if (length > left) length = static_cast<std::uint16_t>(left);
    answer->data = data_ + offset_;
    answer->dataLength = length;
    offset_ += length;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// Writes the stream, for the corpus maker.
class FuzzWriter {
 public:
  void Byte(std::uint8_t value) { bytes_.push_back(value); }

  void Word(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
  }

  void Answer(std::uint8_t flags, std::uint32_t error, std::uint32_t byteCount, const void* data,
              std::uint16_t length) {
    Byte(flags);
    Word(error);
    Word(byteCount);
    Byte(static_cast<std::uint8_t>(length));
    Byte(static_cast<std::uint8_t>(length >> 8));
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + length);
  }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

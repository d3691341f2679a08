#pragma once
// Latency texts of the buffer settings page: milliseconds with one decimal,
// cut rather than rounded.
#include <cstdint>
#include <string>

// "5.8 millisecs\n" for 5805 microseconds.
std::wstring UsbLatencyText(std::uint32_t latencyMicroseconds);

// "5.8 millisecs\n256 samples" for 5805 microseconds and 256 samples.
std::wstring AsioLatencyText(std::uint32_t latencyMicroseconds, std::uint32_t bufferSamples);

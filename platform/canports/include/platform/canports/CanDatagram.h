#pragma once
// The zCAN datagram that carries CAN frames over UDP, its one reader and its
// writer and the CAN FD payload lengths.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/canports/CanFrame.h"

namespace zarn {

inline constexpr uint8_t kCanDatagramVersion = 0;
inline constexpr uint8_t kCanDatagramClassicRecord = 2;
inline constexpr uint8_t kCanDatagramFdRecord = 3;

// Reads one datagram and hands every frame to sink in order. False for a
// datagram that is not one, or at the first record whose length is out of
// range or runs past the datagram; the frames handed on before remain.
bool parseDatagram(const std::function<void(const CanFrame&)>& sink, const uint8_t* data, size_t size);

// One frame record in a datagram of its own: classic, or FD past 8 bytes.
std::vector<uint8_t> buildCanDatagram(const CanFrame& frame);

// The first IPv4 address (host order) the resolver gives for host; 0 when
// there is none, except "localhost", which falls back to 127.0.0.1. A failed
// lookup is logged with the resolver's error number.
uint32_t resolveHost(const std::string& host);

// The CAN FD payload lengths by length code.
const std::array<uint8_t, 16>& fdLengthTable();
// The first FD payload length greater than length, or 64.
uint8_t nextFdLength(uint8_t length);

} // namespace zarn

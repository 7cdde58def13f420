#pragma once

#include <cstddef>
#include <cstdint>

namespace vek::cmn {

// Standard CRC-32 (the zlib and PNG checksum). Pass the CRC of the bytes before to continue
// a running checksum over pieces.
std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t previous = 0);

}  // namespace vek::cmn

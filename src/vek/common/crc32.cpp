// CRC-32 (the zip/PNG polynomial, reflected) of a byte range. Large ranges are folded 64 bytes
// at a time with carry-less multiplication where the processor has it; the result is the same
// as the byte-at-a-time table, which handles short ranges, the tail and other processors.
#include "vek/common/crc32.hpp"

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VEK_CRC32_CLMUL 1
#endif

namespace vek::cmn {

namespace {

const std::array<std::uint32_t, 256>& crcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// crc is the running register (already inverted).
std::uint32_t crcBytes(std::uint32_t crc, const unsigned char* bytes, std::size_t size)
{
    const auto& table = crcTable();
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    }
    return crc;
}

#ifdef VEK_CRC32_CLMUL

// Folding constants for the reflected polynomial 0x104C11DB7: x^(512+32), x^(512-32) mod P for
// four-lane folding, x^(128+32), x^(128-32) for one lane, x^64 for the last 64 bits, and P with
// its Barrett constant.
alignas(16) const std::uint64_t kFold4[2] = {0x0154442bd4u, 0x01c6e41596u};
alignas(16) const std::uint64_t kFold1[2] = {0x01751997d0u, 0x00ccaa009eu};
alignas(16) const std::uint64_t kFold64[2] = {0x0163cd6124u, 0};
alignas(16) const std::uint64_t kBarrett[2] = {0x01db710641u, 0x01f7011641u};

// One 128-bit lane folded across 128 bits onto the next.
__attribute__((target("pclmul,sse4.1"))) inline __m128i foldLane(__m128i into, __m128i next, __m128i k)
{
    const __m128i lo = _mm_clmulepi64_si128(into, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(into, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, next), lo);
}

// size is a multiple of 16 and at least 64; crc is the running register (already inverted).
__attribute__((target("pclmul,sse4.1"))) std::uint32_t crcFold(std::uint32_t crc, const unsigned char* buf,
                                                               std::size_t size)
{
    const auto load = [](const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    __m128i x1 = load(buf);
    __m128i x2 = load(buf + 16);
    __m128i x3 = load(buf + 32);
    __m128i x4 = load(buf + 48);
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold4));
    buf += 64;
    size -= 64;
    while (size >= 64) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, k, 0x00);
        const __m128i x6 = _mm_clmulepi64_si128(x2, k, 0x00);
        const __m128i x7 = _mm_clmulepi64_si128(x3, k, 0x00);
        const __m128i x8 = _mm_clmulepi64_si128(x4, k, 0x00);
        x1 = _mm_clmulepi64_si128(x1, k, 0x11);
        x2 = _mm_clmulepi64_si128(x2, k, 0x11);
        x3 = _mm_clmulepi64_si128(x3, k, 0x11);
        x4 = _mm_clmulepi64_si128(x4, k, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), load(buf));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), load(buf + 16));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), load(buf + 32));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), load(buf + 48));
        buf += 64;
        size -= 64;
    }

    // Four lanes into one.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold1));
    x1 = foldLane(x1, x2, k);
    x1 = foldLane(x1, x3, k);
    x1 = foldLane(x1, x4, k);
    while (size >= 16) {
        x1 = foldLane(x1, load(buf), k);
        buf += 16;
        size -= 16;
    }

    // 128 bits to 64, then Barrett reduction to 32.
    const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mask32);
    x1 = _mm_clmulepi64_si128(x1, k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
    x2 = _mm_and_si128(x1, mask32);
    x2 = _mm_clmulepi64_si128(x2, k, 0x10);
    x2 = _mm_and_si128(x2, mask32);
    x2 = _mm_clmulepi64_si128(x2, k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool hasClmul()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

#endif

}  // namespace

std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t previous)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t crc = ~previous;
#ifdef VEK_CRC32_CLMUL
    if (size >= 64 && hasClmul()) {
        const std::size_t folded = size & ~static_cast<std::size_t>(15);
        crc = crcFold(crc, bytes, folded);
        bytes += folded;
        size -= folded;
    }
#endif
    return ~crcBytes(crc, bytes, size);
}

}  // namespace vek::cmn

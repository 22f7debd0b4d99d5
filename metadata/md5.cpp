// MD5 as RFC 1321 defines it (the per-round shifts and the sine-derived
// constants come from its section 3.4).

#include "metadata/md5.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ovanta {
namespace {

// One rotation amount per step, in four groups of 16 that cycle four amounts each; every amount
// lies between 4 and 23, so rotate_left never shifts by 0 or 32.
constexpr std::uint32_t SHIFTS[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// K[i] = floor(2^32 * |sin(i + 1)|).
const std::array<std::uint32_t, 64>& constants() {
    // Built on first use; the static's initialisation runs once even when several threads call at
    // once.
    static const std::array<std::uint32_t, 64> table = [] {
        std::array<std::uint32_t, 64> k{};
        for (int i = 0; i < 64; ++i) {
            k[i] =
                static_cast<std::uint32_t>(std::floor(4294967296.0 * std::fabs(std::sin(i + 1.0))));
        }
        return k;
    }();
    return table;
}

std::uint32_t rotate_left(std::uint32_t x, std::uint32_t n) {
    // Requires 0 < n < 32: a shift by 32 of a 32-bit value is undefined, which SHIFTS never asks
    // for.
    return (x << n) | (x >> (32 - n));
}

void compress(std::uint32_t state[4], const std::uint8_t* block) {
    const auto& k = constants();
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        // The 64-byte block is read as sixteen little-endian 32-bit words.
        m[i] = std::uint32_t{block[4 * i]} | (std::uint32_t{block[4 * i + 1]} << 8) |
               (std::uint32_t{block[4 * i + 2]} << 16) | (std::uint32_t{block[4 * i + 3]} << 24);
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        // Each group of 16 steps uses its own mixing function and its own order of message words:
        // g steps through the words by 1, 5, 3 and 7 (mod 16) from the starts shown.
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t rotated = rotate_left(a + f + k[i] + m[g], SHIFTS[i]);
        // The four registers shift one place each step, and only b takes in the new value.
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // Adding the block's result to the prior state makes each block's output depend on every block
    // before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

std::string md5_hex(std::string_view data) {
    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    // Whole 64-byte blocks are compressed straight from the input; only the remainder is copied.
    std::size_t whole = data.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64) compress(state, bytes + at);

    // The rest, a 1 bit, zeros, and the length in bits (little-endian).
    std::uint8_t tail[128] = {};
    const std::size_t rest = data.size() - whole;
    if (rest > 0) std::memcpy(tail, bytes + whole, rest);
    tail[rest] = 0x80;
    // The bit length needs the last 8 bytes of a block after the 0x80 byte: rest 55 puts 0x80 at
    // 55 and the length at 56 to 63 (one block), while rest 56 needs two blocks with the length at
    // 120 to 127. Empty input gives one block starting with 0x80.
    const std::size_t tail_size = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tail_size - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t at = 0; at < tail_size; at += 64) compress(state, tail + at);

    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string digest;
    // Each state word is written low byte first, two uppercase hex digits per byte, giving 32
    // characters.
    for (const std::uint32_t word : state) {
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint8_t>(word >> (8 * i));
            digest.push_back(HEX[byte >> 4]);
            digest.push_back(HEX[byte & 15]);
        }
    }
    return digest;
}

}  // namespace ovanta

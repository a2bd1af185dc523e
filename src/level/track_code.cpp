/*
 * Turns a 32-bit track seed into a short code and back. Encode appends an 8-bit check to the seed
 * and spells the 40 bits in groups of five; Decode collects the symbols, rebuilds the bits and
 * hands out the seed if the check recomputed from it agrees. Neither keeps state, and a refused
 * code comes back as an error text with no seed set.
 */
#include "level/track_code.h"

#include <array>

namespace game {
namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

/// CRC-8 (polynomial 0x07) over the seed's four bytes, high byte first.
uint8_t Crc8(uint32_t seed) {
    uint8_t crc = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        crc ^= static_cast<uint8_t>(seed >> shift);
        // The cast drops the bit shifted out at the top: 0x80 becomes 0x100 ^ 0x07 = 0x107, kept
        // as 0x07.
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

/// The value of one typed character, −1 for none.
int SymbolValue(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string TrackCode::Encode(uint32_t seed) {
    const uint64_t bits = (static_cast<uint64_t>(seed) << 8) | Crc8(seed);
    std::string out;
    // Highest five bits first. Seed 1 has the check 0x07, so the bits are 0x107 = 8 * 32 + 7 and
    // the code is 0000-0087.
    for (int i = kLength - 1; i >= 0; --i) {
        out += kAlphabet[(bits >> (5 * i)) & 31u];
        if (i == kLength / 2) out += '-';
    }
    return out;
}

TrackCodeRead TrackCode::Decode(std::string_view code) {
    TrackCodeRead read;
    std::string symbols;
    for (char c : code) {
        if (c == '-' || c == ' ') continue;
        if (SymbolValue(c) < 0) {
            const bool printable = c > ' ' && c < 127;
            read.error =
                std::string("a track code holds digits and the letters A to Z without U; '") +
                (printable ? std::string(1, c) : std::string("?")) + "' is not one";
            return read;
        }
        symbols += c;
        // One symbol too many is enough to refuse the code, so long input is not read to its end.
        if (symbols.size() > static_cast<size_t>(kLength)) break;
    }
    if (symbols.size() != static_cast<size_t>(kLength)) {
        read.error =
            "a track code has " + std::to_string(kLength) + " characters, as in " +
            Encode(0x2f1c9a07u) + "; this one has " +
            (symbols.size() > static_cast<size_t>(kLength) ? "more"
                                                           : std::to_string(symbols.size()));
        return read;
    }
    uint64_t bits = 0;
    for (char c : symbols) bits = (bits << 5) | static_cast<uint64_t>(SymbolValue(c));
    const uint32_t seed = static_cast<uint32_t>(bits >> 8);
    if (Crc8(seed) != static_cast<uint8_t>(bits & 0xffu)) {
        read.error = "the track code does not check out: a character is mistyped";
        return read;
    }
    read.seed = seed;
    return read;
}

}  // namespace game

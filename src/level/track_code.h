#pragma once
// Track codes: the seed of a generated track written as eight characters a
// player can read aloud, type and share ("5WE9-M1SJ"). The alphabet is
// Crockford's base 32 (digits and letters without I, L, O and U); reading
// ignores case, dashes and spaces and takes O as 0 and I or L as 1. The 40
// bits of a code are the 32-bit seed and a CRC-8 over it, so every code with
// one mistyped character (and almost every one with two characters swapped)
// is refused instead of laying another track. Pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct TrackCodeRead {
    std::optional<uint32_t> seed;  ///< the seed when the code is valid
    std::string error;             ///< why it is not (empty when valid)
};

class TrackCode {
  public:
    static constexpr int kLength = 8;  ///< characters, without the dash

    /// "XXXX-XXXX" for a seed.
    static std::string Encode(uint32_t seed);
    /// The seed of a code, or the reason it is not one.
    static TrackCodeRead Decode(std::string_view code);
};

}  // namespace game

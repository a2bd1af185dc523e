#pragma once
// The short number format of the screens: three significant digits, cut
// rather than rounded, and a magnitude suffix (1234 → 1.23K, 1999 → 1.99K,
// the largest 64-bit amount → 18.4Qi), with the decimal separator of the
// player's culture.

#include <array>
#include <cstdint>
#include <string>

namespace eng {
struct Culture;
}

namespace game {

class MathHelper {
  public:
    static constexpr std::array<const char*, 14> EndLetters = {
        "", "K", "M", "B", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc", "Un", "Du"};

    /// The culture of the application manager (a point when there is none).
    static std::string ConvertToEngineeringNotation(uint64_t value, int significantNumbers,
                                                    int decimalCount);
    /// Amounts below zero keep their sign in front ("-1.23K") instead of
    /// wrapping around to a huge unsigned amount.
    static std::string ConvertToEngineeringNotation(int64_t value, int significantNumbers,
                                                    int decimalCount);
    static std::string ConvertToEngineeringNotation(uint64_t value, int significantNumbers,
                                                    int decimalCount, char decimalSeparator);
};

}  // namespace game

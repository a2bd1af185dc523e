/*
 * Shortens an integer by cutting its decimal digits rather than dividing: one to three leading
 * digits go before the point, a few more after it, and the digit count picks the suffix. The
 * overloads without a separator end in the one that takes it, the signed one after splitting off
 * the minus.
 */
#include "ui/math_helper.h"

#include <charconv>
#include <cstdio>

#include "app/application_manager.h"
#include "engine/platform/culture.h"

namespace game {

namespace {
char CultureSeparator() {
    const eng::Culture* culture = ApplicationManager::currentCulture();
    return culture ? culture->decimalSeparator : '.';
}
}  // namespace

std::string MathHelper::ConvertToEngineeringNotation(uint64_t value, int significantNumbers,
                                                     int decimalCount) {
    return ConvertToEngineeringNotation(value, significantNumbers, decimalCount,
                                        CultureSeparator());
}

std::string MathHelper::ConvertToEngineeringNotation(int64_t value, int significantNumbers,
                                                     int decimalCount) {
    if (value >= 0)
        return ConvertToEngineeringNotation(static_cast<uint64_t>(value), significantNumbers,
                                            decimalCount);
    // Adding 1 before negating keeps the lowest int64_t from overflowing: -5 becomes 4, then 5.
    const uint64_t magnitude = static_cast<uint64_t>(-(value + 1)) + 1u;
    return "-" + ConvertToEngineeringNotation(magnitude, significantNumbers, decimalCount);
}

std::string MathHelper::ConvertToEngineeringNotation(uint64_t value, int significantNumbers,
                                                     int decimalCount, char decimalSeparator) {
    const std::string s = std::to_string(value);
    const int n = static_cast<int>(s.size());
    if (n <= significantNumbers) return s;  // a whole number prints without separators

    // Digits left of the point: 1234 has n = 4 and k = 1, 123456 has k = 3.
    const int k = n % 3 == 0 ? 3 : n % 3;
    std::string text = s.substr(0, static_cast<size_t>(k));
    const int rest = significantNumbers - k;
    if (rest > 0)
        text += "." +
                s.substr(static_cast<size_t>(k), static_cast<size_t>(std::min(rest, decimalCount)));
    // Through a single-precision number and back, as the short format always
    // has: trailing zeros vanish (1.00 → 1).
    float parsed = 0.f;
    // from_chars expects a point whatever the locale, so the culture's separator goes in only
    // afterwards.
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(parsed));
    std::string out = buffer;
    for (char& c : out)
        if (c == '.') c = decimalSeparator;
    // One suffix per three digits: 4 digits give index 1 (K), 20 digits index 6 (Qi).
    const size_t index = static_cast<size_t>((n - 1) / 3);
    out += index < EndLetters.size() ? EndLetters[index] : "";
    return out;
}

}  // namespace game

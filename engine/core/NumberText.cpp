#include "engine/core/NumberText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// Length of the number at the front of text, 0 if none; the grammar is
// checked here so that strtod's wider one (spaces, '+', hex) never applies.
std::size_t NumberLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const std::string_view rest = text.substr(i);
    if (StartsWithNoCase(rest, "infinity")) return i + 8;
    if (StartsWithNoCase(rest, "inf")) return i + 3;
    if (StartsWithNoCase(rest, "nan")) return i + 3;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t first = j;
        while (j < text.size() && IsDigit(text[j])) ++j;
        if (j > first) i = j;  // "1e" is the number 1 followed by "e"
    }
    return i;
}

// A plain decimal whose digits and power of ten are both exact in T reads as
// one correctly rounded division: the numbers of a mesh or a pack, without
// strtod's locale lookup and copy.
template <typename T>
bool ReadShortDecimal(std::string_view number, T& out) {
    constexpr std::uint64_t MAX_DIGITS_VALUE = sizeof(T) == sizeof(float) ? (1u << 24) : (1ull << 53);
    constexpr int MAX_POWER = sizeof(T) == sizeof(float) ? 10 : 22;
    std::size_t i = 0;
    const bool negative = number[0] == '-';
    if (negative) ++i;
    std::uint64_t digits = 0;
    int power = -1;  // digits after the point, once it is seen
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.') {
            power = 0;
            continue;
        }
        if (!IsDigit(c)) return false;  // an exponent, inf or nan
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (digits > MAX_DIGITS_VALUE) return false;
        if (power >= 0 && ++power > MAX_POWER) return false;
    }
    T value = static_cast<T>(digits);
    if (power > 0) {
        T scale = 1;
        for (int k = 0; k < power; ++k) scale *= 10;
        value /= scale;
    }
    out = negative ? -value : value;
    return true;
}

template <typename T>
std::size_t Read(std::string_view text, T& out) {
    const std::size_t length = NumberLength(text);
    if (length == 0) return 0;
    if (ReadShortDecimal(text.substr(0, length), out)) return length;
    // strtod wants a terminated string in the locale's decimal point.
    char small[64];
    std::string large;
    char* buffer = small;
    if (length >= sizeof small) {
        large.resize(length);
        buffer = large.data();
    }
    const char point = *std::localeconv()->decimal_point;
    for (std::size_t i = 0; i < length; ++i) buffer[i] = text[i] == '.' ? point : text[i];
    buffer[length] = '\0';
    errno = 0;
    char* end = nullptr;
    T value;
    if constexpr (sizeof(T) == sizeof(float)) value = std::strtof(buffer, &end);
    else value = std::strtod(buffer, &end);
    if (errno == ERANGE || end != buffer + length) return 0;
    out = value;
    return length;
}

}  // namespace

std::size_t ReadFloat(std::string_view text, float& out) { return Read(text, out); }
std::size_t ReadDouble(std::string_view text, double& out) { return Read(text, out); }

double ShortestDecimal(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    // Nine significant digits always read back as the same float; the first
    // precision that does is the shortest.
    char buffer[32];
    for (int digits = 1; digits <= 9; ++digits) {
        const int n = std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(f));
        const char point = *std::localeconv()->decimal_point;
        for (int i = 0; i < n; ++i)
            if (buffer[i] == point) buffer[i] = '.';
        float back = 0.0f;
        if (ReadFloat(std::string_view(buffer, static_cast<std::size_t>(n)), back) && back == f) {
            double d = 0.0;
            ReadDouble(std::string_view(buffer, static_cast<std::size_t>(n)), d);
            return d;
        }
    }
    return static_cast<double>(f);
}

}  // namespace engine

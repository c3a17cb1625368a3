#pragma once
// Decimal numbers to and from text the same way on every standard library:
// the floating-point from_chars/to_chars are missing from older ones. Reads
// accept what from_chars accepts (an optional minus, digits with an optional
// point and exponent, inf, nan; no leading space, plus sign or hex) and never
// depend on the process locale.

#include <cstddef>
#include <string_view>

namespace engine {

// Reads a number from the front of text. Returns the characters read, or 0
// (out untouched) when text does not start with one or it is out of range.
std::size_t ReadFloat(std::string_view text, float& out);
std::size_t ReadDouble(std::string_view text, double& out);

// The shortest decimal that reads back as the same float, as a double: 1.234f
// gives 1.234, not 1.2339999675750732. Non-finite values pass through.
double ShortestDecimal(float f);

}  // namespace engine

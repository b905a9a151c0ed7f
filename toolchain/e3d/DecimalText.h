#pragma once

#include <string_view>

namespace e3d {

// Reads a whole decimal number of a model or motion file: an optional sign, digits with an
// optional point and fraction, an optional exponent; nothing before or after it, finite only.
// The point is always '.', whatever locale the process runs under (the Qt program sets the
// user's), and the browser's C++ library has no from_chars for doubles, so both builds read
// numbers here the same way.
class DecimalText {
public:
    static bool Read(std::string_view text, double& value);
};

} // namespace e3d

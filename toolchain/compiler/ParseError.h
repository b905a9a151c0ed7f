#pragma once

#include <stdexcept>

namespace hsp {

/// Stops compiling the current line with the message (empty: the fault was reported already).
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace hsp

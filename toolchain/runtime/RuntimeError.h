#pragma once

#include <stdexcept>
#include <string>

namespace hsp {

/// Raised inside the interpreter when the script does something that cannot go on; caught by
/// Interpreter::Run, which reports it with the script's line.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

} // namespace hsp

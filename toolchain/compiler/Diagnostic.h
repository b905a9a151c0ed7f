#pragma once

#include <string>

namespace hsp {

/// One compile error: where it is, what is wrong, and the line it is about.
struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;
    std::string lineText;

    /// "NAME(LINE) : error : message : line text", or "NAME : error : message" for a fault of
    /// the whole file (line 0), which has no line to show.
    std::string Format() const
    {
        if (line <= 0)
            return file + " : error : " + message;
        return file + "(" + std::to_string(line) + ") : error : " + message + " : " + lineText;
    }
};

} // namespace hsp

#pragma once

#include <string_view>

namespace hsp {

/// The Windows virtual-key codes that scripts name as VK_... constants.
class VirtualKeys {
public:
    /// The code of a name such as "VK_UP" (case-insensitive, "VK_" optional; ESC, ENTER, CTRL and
    /// ALT also name their keys), or -1.
    static int Find(std::string_view name);
    /// Number of named keys, and the name and code of key i.
    static int Count();
    static std::string_view NameAt(int i);
    static int CodeAt(int i);
};

} // namespace hsp

#pragma once

#include <string>

namespace e3d::test {

/// A fixture file of the 3D layer's tests.
inline std::string DataFile(const std::string& name)
{
    return std::string(E3D_TEST_DATA) + "/" + name;
}

/// A sample asset of the program's Default folder.
inline std::string AssetFile(const std::string& name)
{
    return std::string(E3D_ASSETS) + "/" + name;
}

} // namespace e3d::test

#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace e3d {
class SoundPlayer;
}

namespace hsp {

class Interpreter;

/// mci's strings, for the sounds programs open by a name of their own:
///   open FILE alias NAME, play NAME, stop NAME, close NAME
/// (FILE may stand in double quotes). Each opened name gets a buffer of the runtime's sound layer
/// of its own, apart from mmload's numbers. Any other string is refused with stat -1 and does
/// nothing: the text never reaches a shell, a device or another program.
class MciDevices {
public:
    /// stat after a string that was carried out.
    static constexpr int kDone = 0;
    /// stat after a string refused: not one of the forms above, a name not open (or already
    /// open), a file that is not there.
    static constexpr int kRefused = -1;

    /// Carries out command (in the program's encoding); sound may be null (a runtime without
    /// sound still keeps the names, so a program runs the same). Returns the stat.
    int Send(std::string_view command, Interpreter& vm, e3d::SoundPlayer* sound);

private:
    static std::vector<std::string> Words(std::string_view command);
    int Open(const std::string& file, const std::string& name, Interpreter& vm, e3d::SoundPlayer* sound);

    /// Lower-cased name -> its sound buffer.
    std::map<std::string, int> m_buffers;
    /// mci's buffers count down from -1, where mmload's numbers never go.
    int m_nextBuffer = -1;
};

} // namespace hsp

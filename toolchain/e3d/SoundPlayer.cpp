#include "SoundPlayer.h"

#include "E3DMessages.h"

namespace e3d {

bool SoundPlayer::LoadArgumentsFit(int buffer, int mode, std::string& error)
{
    if (buffer < 0 || buffer > kMaxBuffer) {
        error = Messages::FillNumbers(Messages::kBadBuffer, {buffer});
        return false;
    }
    if (mode < 0 || mode > 2) {
        error = Messages::FillNumbers(Messages::kBadSoundMode, {mode});
        return false;
    }
    return true;
}

} // namespace e3d

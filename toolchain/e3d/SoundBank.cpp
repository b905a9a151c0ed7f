#include "SoundBank.h"

namespace e3d {

struct SoundBank::Impl {};

SoundBank::SoundBank() : m_pImpl(std::make_unique<Impl>()) {}
SoundBank::~SoundBank() = default;
bool SoundBank::Load(int, const std::string&, int) { m_lastError = "not implemented"; return false; }
bool SoundBank::Play(int) { return false; }
void SoundBank::Stop() {}

} // namespace e3d

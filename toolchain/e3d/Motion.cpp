#include "Motion.h"

#include "AssetFile.h"
#include "E3DMessages.h"

#include "DecimalText.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace e3d {

namespace {

constexpr std::int64_t kMaxFileSize = 4 * 1024 * 1024;
constexpr int kMaxFrames = 100000;

std::string Lower(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

bool ToDouble(const std::string& s, double& value)
{
    return DecimalText::Read(s, value);
}

bool ToInt(const std::string& s, int& value)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ReadVec3(const std::vector<std::string>& words, std::size_t at, Vec3& v)
{
    return at + 3 <= words.size() && ToDouble(words[at], v.x) && ToDouble(words[at + 1], v.y) &&
           ToDouble(words[at + 2], v.z);
}

std::vector<std::string> Words(std::string_view line)
{
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    std::vector<std::string> words;
    std::istringstream stream{std::string(line)};
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

int Wrap(int frame, int count)
{
    const int r = frame % count;
    return r < 0 ? r + count : r;
}

} // namespace

bool Motion::ReadFile(const std::string& path, double scale, Motion& motion, std::string& error)
{
    std::string bytes;
    std::string name;
    if (!ReadAssetFile(path, kMaxFileSize, Messages::kMotionTooLarge, bytes, name, error)) {
        return false;
    }
    return Parse(bytes, name, scale, motion, error);
}

bool Motion::Parse(std::string_view text, const std::string& name, double scale, Motion& motion,
                   std::string& error)
{
    if (!std::isfinite(scale) || scale <= 0) {
        error = Messages::Fill(Messages::kInFile, {name, Messages::kBadScale});
        return false;
    }
    int lineNo = 0;
    const auto fail = [&](std::string_view message) {
        error = Messages::Fill(Messages::kInFileAtLine, {name, std::to_string(lineNo), message});
        return false;
    };

    Motion result;
    bool sawHeader = false;
    bool sawFrames = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::vector<std::string> words = Words(text.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        if (words.empty()) {
            continue;
        }
        const std::string keyword = Lower(words[0]);
        if (!sawHeader) {
            double version = 0;
            if (words.size() != 3 || keyword != "qua" || Lower(words[1]) != "motion" ||
                !ToDouble(words[2], version) || version < 1.0 || version >= 2.0) {
                return fail(Messages::kNotMotion);
            }
            sawHeader = true;
        } else if (keyword == "end") {
            break;
        } else if (keyword == "name") {
            // A label for people reading the file; nothing depends on it.
        } else if (keyword == "frames") {
            if (sawFrames || !result.m_parts.empty() || words.size() != 2 ||
                !ToInt(words[1], result.m_frames) || result.m_frames < 1 || result.m_frames > kMaxFrames) {
                return fail(Messages::kBadFrames);
            }
            sawFrames = true;
        } else if (keyword == "part") {
            if (!sawFrames) {
                return fail(Messages::kNoFrames);
            }
            if (words.size() < 2) {
                return fail(Messages::kBadPart);
            }
            Part part;
            part.name = words[1];
            for (const Part& other : result.m_parts) {
                if (Lower(other.name) == Lower(part.name)) {
                    return fail(Messages::Fill(Messages::kDuplicatePart, {part.name}));
                }
            }
            std::size_t i = 2;
            while (i < words.size()) {
                const std::string option = Lower(words[i]);
                if (option == "parent" && i + 1 < words.size()) {
                    part.parent = -1;
                    for (std::size_t p = 0; p < result.m_parts.size(); ++p) {
                        if (Lower(result.m_parts[p].name) == Lower(words[i + 1])) {
                            part.parent = static_cast<int>(p);
                        }
                    }
                    if (part.parent < 0) {
                        return fail(Messages::Fill(Messages::kUnknownParent, {words[i + 1]}));
                    }
                    i += 2;
                } else if (option == "pivot" && ReadVec3(words, i + 1, part.pivot)) {
                    part.pivot *= scale;
                    i += 4;
                } else {
                    return fail(Messages::kBadPart);
                }
            }
            result.m_parts.push_back(std::move(part));
        } else if (keyword == "key") {
            if (result.m_parts.empty()) {
                return fail(Messages::kKeyOutsidePart);
            }
            Key key;
            if (words.size() < 2 || !ToInt(words[1], key.frame)) {
                return fail(Messages::kBadKey);
            }
            std::size_t i = 2;
            while (i < words.size()) {
                const std::string option = Lower(words[i]);
                if (option == "rot" && ReadVec3(words, i + 1, key.rot)) {
                    i += 4;
                } else if (option == "move" && ReadVec3(words, i + 1, key.move)) {
                    key.move *= scale;
                    i += 4;
                } else {
                    return fail(Messages::kBadKey);
                }
            }
            std::vector<Key>& keys = result.m_parts.back().keys;
            if (key.frame < 0 || key.frame >= result.m_frames || (!keys.empty() && key.frame <= keys.back().frame)) {
                return fail(Messages::kKeyOrder);
            }
            keys.push_back(key);
        } else {
            return fail(Messages::Fill(Messages::kUnknownKeyword, {words[0]}));
        }
    }
    if (!sawHeader) {
        lineNo = std::max(lineNo, 1);
        return fail(Messages::kNotMotion);
    }
    if (result.m_parts.empty()) {
        return fail(Messages::kNoParts);
    }
    motion = std::move(result);
    return true;
}

Motion::Key Motion::Blend(const Part& part, int frame, int frameCount)
{
    const std::vector<Key>& keys = part.keys;
    if (keys.empty()) {
        return {};
    }
    if (keys.size() == 1) {
        return keys.front();
    }
    // The keys form a ring: before the first key and after the last the motion blends
    // from the last key into the first, so the cycle has no jump.
    std::size_t next = 0;
    while (next < keys.size() && keys[next].frame <= frame) {
        ++next;
    }
    const Key& a = next == 0 ? keys.back() : keys[next - 1];
    const Key& b = next == keys.size() ? keys.front() : keys[next];
    int frameA = a.frame;
    int frameB = b.frame;
    int at = frame;
    if (next == 0) {
        frameA -= frameCount;
    } else if (next == keys.size()) {
        frameB += frameCount;
    }
    const double span = frameB - frameA;
    const double w = span > 0 ? (at - frameA) / span : 0.0;
    Key blended;
    blended.frame = frame;
    blended.rot = a.rot * (1 - w) + b.rot * w;
    blended.move = a.move * (1 - w) + b.move * w;
    return blended;
}

void Motion::Pose(int frame, std::vector<Affine>& transforms) const
{
    const int f = Wrap(frame, m_frames);
    transforms.resize(m_parts.size());
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const Part& part = m_parts[i];
        const Key key = Blend(part, f, m_frames);
        const Affine local = Affine::Translation(part.pivot + key.move) *
                             Affine::Rotation(key.rot.x, key.rot.y, key.rot.z) * Affine::Translation(-part.pivot);
        transforms[i] = part.parent >= 0 ? transforms[static_cast<std::size_t>(part.parent)] * local : local;
    }
}

} // namespace e3d

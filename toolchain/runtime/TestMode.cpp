#include "TestMode.h"

#include "FrameWatchdog.h"

#include "E3DScene.h"
#include "VirtualKeys.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace hsp {

bool TestMode::ParseKeys(const std::string& keyList, std::vector<KeyEvent>& events, std::string& error)
{
    std::size_t start = 0;
    while (start <= keyList.size()) {
        std::size_t end = keyList.find(',', start);
        if (end == std::string::npos)
            end = keyList.size();
        const std::string item = keyList.substr(start, end - start);
        start = end + 1;
        if (item.empty()) {
            if (end == keyList.size())
                break;
            continue;
        }
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos || colon == 0) {
            error = "expected FRAME:KEY, got \"" + item + "\"";
            return false;
        }
        int frame = 0;
        for (std::size_t i = 0; i < colon; ++i) {
            if (item[i] < '0' || item[i] > '9' || frame > 10000000) {
                error = "bad frame number in \"" + item + "\"";
                return false;
            }
            frame = frame * 10 + (item[i] - '0');
        }
        std::string key = item.substr(colon + 1);
        bool down = true;
        if (!key.empty() && key[0] == '-') {
            down = false;
            key.erase(0, 1);
        }
        const int vk = VirtualKeys::Find(key);
        if (vk < 0) {
            error = "unknown key \"" + key + "\"";
            return false;
        }
        events.push_back({frame, vk, down});
        if (end == keyList.size())
            break;
    }
    return true;
}

TestMode::TestMode(int frames, std::vector<KeyEvent> keys, std::string dumpPath)
    : m_frameLimit(frames)
    , m_keys(std::move(keys))
    , m_dumpPath(std::move(dumpPath))
{
}

bool TestMode::EndsFrame(FrameMark mark)
{
    const int m = static_cast<int>(mark);
    const bool ends = m_mark < 0 || m_mark == m || ++m_reached[m] >= 2;
    if (ends) {
        m_mark = m;
        for (int& n : m_reached)
            n = 0;
    }
    return ends;
}

std::vector<TestMode::KeyEvent> TestMode::KeysAt(int frame) const
{
    std::vector<KeyEvent> due;
    for (const auto& k : m_keys)
        if (k.frame == frame)
            due.push_back(k);
    return due;
}

void TestMode::EndFrame(const std::vector<e3d::ModelState>& models)
{
    std::vector<Model> frame;
    frame.reserve(models.size());
    for (const auto& m : models)
        frame.push_back({m.hsid, m.x, m.y, m.z, m.degY});
    m_frames.push_back(std::move(frame));
    if (m_watchdog != nullptr)
        m_watchdog->FrameEnded();
}

bool TestMode::WriteDump() const
{
    if (m_dumpPath.empty())
        return true;
    std::ofstream out(m_dumpPath, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    auto number = [](double v) {
        if (!std::isfinite(v))
            return std::string("0");
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.4f", v);
        return std::string(buffer);
    };
    out << "{\"frames\":[";
    for (std::size_t f = 0; f < m_frames.size(); ++f) {
        out << (f ? ",\n" : "\n") << "{\"frame\":" << f << ",\"models\":[";
        for (std::size_t i = 0; i < m_frames[f].size(); ++i) {
            const Model& m = m_frames[f][i];
            out << (i ? "," : "") << "{\"hsid\":" << m.hsid << ",\"x\":" << number(m.x) << ",\"y\":" << number(m.y)
                << ",\"z\":" << number(m.z) << ",\"degY\":" << number(m.degY) << "}";
        }
        out << "]}";
    }
    out << "\n]}\n";
    return static_cast<bool>(out);
}

} // namespace hsp

#include "MciDevices.h"

#include "FileSource.h"
#include "Interpreter.h"
#include "ScriptFolder.h"
#include "SoundPlayer.h"

#include <algorithm>
#include <cstdint>

namespace hsp {

namespace {

std::string Lower(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return word;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::vector<std::string> MciDevices::Words(std::string_view command)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < command.size()) {
        if (IsBlank(command[i])) {
            ++i;
            continue;
        }
        std::string word;
        if (command[i] == '"') {
            // A quoted file name keeps its blanks; an unclosed quote makes the string one of no form.
            const std::size_t close = command.find('"', i + 1);
            if (close == std::string_view::npos)
                return {};
            word = std::string(command.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            while (i < command.size() && !IsBlank(command[i]))
                word += command[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

int MciDevices::Send(std::string_view command, Interpreter& vm, e3d::SoundPlayer* sound)
{
    const std::vector<std::string> words = Words(command);
    if (words.size() == 4 && Lower(words[0]) == "open" && Lower(words[2]) == "alias")
        return Open(words[1], Lower(words[3]), vm, sound);
    if (words.size() != 2)
        return kRefused;
    const std::string verb = Lower(words[0]);
    const auto it = m_buffers.find(Lower(words[1]));
    if (it == m_buffers.end() || (verb != "play" && verb != "stop" && verb != "close"))
        return kRefused;
    const int buffer = it->second;
    if (verb == "play") {
        if (sound)
            sound->Play(buffer);
    } else if (verb == "stop") {
        if (sound)
            sound->StopBuffer(buffer);
    } else {
        if (sound)
            sound->Unload(buffer);
        m_buffers.erase(it);
    }
    return kDone;
}

int MciDevices::Open(const std::string& file, const std::string& name, Interpreter& vm, e3d::SoundPlayer* sound)
{
    if (file.empty() || name.empty() || m_buffers.contains(name))
        return kRefused;
    const std::string path = ScriptFolder::Resolve(vm.Texts().ToPlatform(file)).string();
    // On the disk, or packed into the built game.
    if (!FileSource::Exists(path))
        return kRefused;
    // As for mmload: what the platform will hold counts before it is loaded.
    vm.NeedMemory(static_cast<std::size_t>(std::max<std::int64_t>(0, FileSource::Size(path))));
    const int buffer = m_nextBuffer;
    if (sound && !sound->Load(buffer, path, 0))
        return kRefused;
    --m_nextBuffer;
    m_buffers.emplace(name, buffer);
    return kDone;
}

} // namespace hsp

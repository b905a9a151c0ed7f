#include "CompilerSession.h"

#include "Compiler.h"
#include "ExeTrailer.h"
#include "Lexer.h"
#include "Messages.h"
#include "ObjectFile.h"
#include "OwnRuntimes.h"

#include <cstring>
#include <fstream>
#include <new>
#include <system_error>

namespace hsp {

namespace {

constexpr const char* kDefaultObject = "obj";
constexpr const char* kExecutableSource = "start.ax";
constexpr const char* kExecutableName = "hsptmp.exe";
// The build's copy of a runtime without debug information: "hsp3-game" beside "hsp3".
constexpr const char* kGameRuntimeSuffix = "-game";

bool ReadFile(const std::filesystem::path& path, std::string& bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

CompilerSession::CompilerSession(std::filesystem::path toolFolder)
    : m_toolFolder(std::move(toolFolder))
{
}

void CompilerSession::SetSource(std::string path)
{
    m_source = std::move(path);
}

void CompilerSession::SetRefName(std::string name)
{
    m_refName = std::move(name);
}

void CompilerSession::SetObjectName(std::string name)
{
    m_objectName = std::move(name);
}

int CompilerSession::Compile(bool debug)
{
    m_messages.clear();
    if (m_source.empty()) {
        m_messages = "hspcmp : error : ソースファイルが指定されていません\n";
        return 1;
    }
    const std::string refName = m_refName.empty() ? std::filesystem::path(m_source).filename().string() : m_refName;
    Compiler compiler(m_toolFolder / "common");
    compiler.SetDebugMode(debug);
    Program program;
    if (!compiler.CompileFile(m_source, refName, program)) {
        m_messages = compiler.MessageText();
        return 1;
    }
    const std::string objectName = m_objectName.empty() ? kDefaultObject : m_objectName;
    bool written = false;
    try {
        written = ObjectFile::Write(objectName, program);
    } catch (const std::bad_alloc&) {
        m_messages = refName + "(0) : error : " + std::string(Messages::kOutOfMemory) + " : \n";
        return 2;
    }
    if (!written) {
        m_messages = refName + "(0) : error : " +
                     Messages::Fill(Messages::kObjectNotWritten, {objectName}) + " : \n";
        return 2;
    }
    return 0;
}

std::string CompilerSession::RuntimeOf(const std::string& objectPath) const
{
    Program program;
    if (ObjectFile::Read(objectPath, program) != ObjectFile::Status::Ok)
        return {};
    return program.runtime;
}

int CompilerSession::MakeExecutable(const char* packList)
{
    // Nothing may escape into the program that loaded the library: running out of memory is a
    // failed build like any other.
    try {
        return BuildExecutable(packList);
    } catch (const std::exception&) {
        m_messages += "hsc3_make : error : " + std::string(Messages::kOutOfMemory) + "\n";
        return 4;
    }
}

int CompilerSession::BuildExecutable(const char* packList)
{
    std::vector<ExeTrailer::File> files;
    ExeTrailer::File object;
    object.name = kExecutableSource;
    Program program;
    if (!ReadFile(kExecutableSource, object.data) || ObjectFile::Parse(object.data, program) != ObjectFile::Status::Ok) {
        m_messages += std::string("hsc3_make : error : ") + kExecutableSource + " がないか壊れています\n";
        return 1;
    }
    files.push_back(std::move(object));
    // The listed files are read as they are written into the executable, never whole.
    std::vector<std::filesystem::path> packed;
    if (packList && packList[0] != '\0') {
        const std::filesystem::path listPath(packList);
        std::error_code ec;
        if (std::filesystem::is_regular_file(listPath, ec)) {
            std::ifstream in(listPath, std::ios::binary);
            std::string line;
            while (std::getline(in, line)) {
                const std::string name = Lexer::TrimForMessage(line);
                if (name.empty() || name[0] == ';' || name[0] == '#')
                    continue;
                std::string fixed = name;
                for (char& c : fixed)
                    if (c == '\\')
                        c = '/';
                std::filesystem::path p(fixed);
                if (p.is_relative())
                    p = listPath.parent_path() / p;
                if (p.filename().empty()) {
                    m_messages += "hsc3_make : error : " + p.string() + " を読み込めません\n";
                    return 2;
                }
                packed.push_back(std::move(p));
            }
        }
    }
    // Only a runtime of our own goes into a game; another name (any program of the folder)
    // gets the default one.
    const std::string_view own = OwnRuntimeOf(program.runtime);
    const std::string named(own.empty() ? kDefaultOwnRuntime : own);
    std::error_code ec;
    // A game carries the runtime without its debug information when the build made that copy.
    std::filesystem::path runtime = m_toolFolder / (named + kGameRuntimeSuffix);
    if (!std::filesystem::is_regular_file(runtime, ec))
        runtime = m_toolFolder / named;
    std::string error;
    if (!ExeTrailer::Build(runtime, files, packed, kExecutableName, error)) {
        m_messages += "hsc3_make : error : " + error + "\n";
        return 3;
    }
    return 0;
}

int CompilerSession::CopyMessages(char* buffer, std::size_t size) const
{
    if (buffer && size > 0) {
        const std::size_t n = std::min(size - 1, m_messages.size());
        std::memcpy(buffer, m_messages.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(m_messages.size());
}

void CompilerSession::ClearMessages()
{
    m_messages.clear();
}

void CompilerSession::Reset()
{
    m_source.clear();
    m_refName.clear();
    m_objectName.clear();
    m_messages.clear();
}

} // namespace hsp

#pragma once

#include "Compiler.h"
#include "Host.h"
#include "Interpreter.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace hsptest {

/// The folder of the toolchain's sources (for common/e3dhsp3.as).
std::filesystem::path SourceCommonFolder();

/// A host that keeps what "mes" prints, one line per call, and ignores drawing and 3D.
class RecordingHost : public hsp::Host {
public:
    void Command(hsp::BuiltinCommand id, std::span<hsp::Value> args, hsp::Interpreter& vm) override;
    void E3D(std::int32_t id, std::span<hsp::Value> args, hsp::Interpreter& vm) override;
    bool Poll(hsp::Interpreter&) override { return ++m_polls < pollLimit; }
    void Stopped(hsp::Interpreter&) override {}

    std::string output;
    int m_polls = 0;
    int pollLimit = 10000;
};

/// The outcome of compiling and running a script.
struct RunResult {
    bool compiled = false;
    std::string messages;
    std::string output;
    int status = 0;
    bool failed = false;
    std::string error;
};

/// Compiles source (UTF-8 or CP932 text, "\n" or "\r\n") named "test.hsp" and runs it.
RunResult RunScript(const std::string& source, int pollLimit = 10000);
/// Compiles only; messages of the errors, empty when it compiled.
std::string CompileErrors(const std::string& source, bool* compiled = nullptr);

/// A row of the tables of whole programs: its name, the program and what it prints.
struct ProgramCase {
    const char* name;
    const char* source;
    const char* output;
};
/// The row's name in test output.
inline void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}
/// Runs the row's program; a failure when it does not compile, stops with an error or prints
/// anything but the row's output.
void ExpectPrints(const ProgramCase& c);

} // namespace hsptest

#pragma once

#include "Program.h"

#include <filesystem>
#include <string>

namespace hsp {

/// Our object file: a 16-byte header (magic "MSAX", format version, payload size, CRC-32 of the
/// payload) followed by the program. Reading checks all of it and verifies the code, so that
/// the interpreter can trust what it runs.
class ObjectFile {
public:
    static constexpr char kMagic[4] = {'M', 'S', 'A', 'X'};
    static constexpr std::uint32_t kVersion = 4;
    static constexpr std::size_t kHeaderSize = 16;
    /// Deepest value stack that verified code may use.
    static constexpr int kMaxStack = 512;
    /// Largest object file a runtime reads, header included; the compiler writes none larger.
    static constexpr std::size_t kMaxBytes = 256u * 1024u * 1024u;

    enum class Status { Ok, Missing, Foreign, WrongVersion, Damaged };

    /// The program as the bytes of an object file.
    static std::string Serialize(const Program& program);
    /// An object file's bytes around a payload: the header, with the payload's size and checksum.
    static std::string Frame(const std::string& payload);
    /// The size of Serialize's bytes, without making them.
    static std::size_t SizeOf(const Program& program);
    /// Parses and verifies object file bytes.
    static Status Parse(const std::string& bytes, Program& program);
    /// Writes atomically (a temporary file renamed over the target); false when it cannot.
    static bool Write(const std::filesystem::path& path, const Program& program);
    /// Reads and verifies an object file.
    static Status Read(const std::filesystem::path& path, Program& program);
    /// Checks the code of a program: instructions, operands, jump targets, calls and the stack
    /// depth on every path. False when the interpreter could not run it safely; faultPc then
    /// holds the instruction at fault (the code size for a fault in the tables after the code).
    static bool Verify(const Program& program, std::int32_t* faultPc = nullptr);
};

} // namespace hsp

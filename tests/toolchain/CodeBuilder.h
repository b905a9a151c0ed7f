#pragma once

#include "Opcode.h"
#include "Program.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace hsptest {

/// Writes code for crafted programs: instructions with their operands, where an operand may
/// name a label that Mark places anywhere in the code.
class CodeBuilder {
public:
    /// An operand: a number, or the address of a label.
    struct Arg {
        Arg(std::int32_t v)
            : value(v)
        {
        }
        Arg(const char* name)
            : label(name)
        {
        }
        Arg(std::string name)
            : label(std::move(name))
        {
        }
        std::int32_t value = 0;
        std::string label;
    };

    /// Appends an instruction.
    CodeBuilder& operator()(hsp::Op op, std::initializer_list<Arg> operands = {});
    /// The next instruction's address is the label's.
    CodeBuilder& Mark(const std::string& label);
    /// The address of a marked label.
    std::int32_t At(const std::string& label) const;
    /// The code with every label filled in.
    std::vector<std::int32_t> Code() const;

private:
    std::vector<std::int32_t> m_code;
    std::map<std::string, std::int32_t> m_labels;
    std::vector<std::pair<std::size_t, std::string>> m_uses;
};

/// A program of code with a variable "a", one line of text for messages and the functions given.
hsp::Program CraftedProgram(const CodeBuilder& code, std::vector<hsp::FunctionInfo> functions = {});

/// A user function starting at entry.
hsp::FunctionInfo CraftedFunction(const std::string& name, std::int32_t entry, bool returnsValue,
                                  std::vector<hsp::ParamKind> params = {});

} // namespace hsptest

#include "CodeBuilder.h"

#include <stdexcept>

namespace hsptest {

CodeBuilder& CodeBuilder::operator()(hsp::Op op, std::initializer_list<Arg> operands)
{
    m_code.push_back(static_cast<std::int32_t>(op));
    for (const Arg& a : operands) {
        if (!a.label.empty())
            m_uses.emplace_back(m_code.size(), a.label);
        m_code.push_back(a.value);
    }
    return *this;
}

CodeBuilder& CodeBuilder::Mark(const std::string& label)
{
    m_labels[label] = static_cast<std::int32_t>(m_code.size());
    return *this;
}

std::int32_t CodeBuilder::At(const std::string& label) const
{
    const auto it = m_labels.find(label);
    if (it == m_labels.end())
        throw std::logic_error("no label " + label);
    return it->second;
}

std::vector<std::int32_t> CodeBuilder::Code() const
{
    std::vector<std::int32_t> code = m_code;
    for (const auto& [at, label] : m_uses)
        code[at] = At(label);
    return code;
}

hsp::Program CraftedProgram(const CodeBuilder& code, std::vector<hsp::FunctionInfo> functions)
{
    hsp::Program p;
    p.code = code.Code();
    p.variables = {"a"};
    p.functions = std::move(functions);
    p.files = {"crafted.hsp"};
    p.lineTexts = {"crafted"};
    p.lines = {{0, 0, 1, 0}};
    return p;
}

hsp::FunctionInfo CraftedFunction(const std::string& name, std::int32_t entry, bool returnsValue,
                                  std::vector<hsp::ParamKind> params)
{
    hsp::FunctionInfo f;
    f.name = name;
    f.entry = entry;
    f.returnsValue = returnsValue;
    f.params = std::move(params);
    return f;
}

} // namespace hsptest

// The parser's frame: lines and tokens, errors, names and the code it emits.

#include "Parser.h"

#include "Encoding.h"  // platform/Encoding.h

#include "ParserTables.h"
#include "Lexer.h"
#include "ObjectFile.h"

#include <algorithm>
#include <new>

namespace hsp {

using namespace parsing;

Parser::Parser(std::vector<SourceLine>& lines, const std::vector<std::string>& fileNames, Program& program,
               IncludeReader* includes)
    : m_lines(lines)
    , m_fileNames(fileNames)
    , m_program(program)
    , m_code(program)
    , m_includes(includes)
{
}

void Parser::SetDebugMode(bool debug)
{
    if (!debug || m_macroEngine.IsDefined("_debug@"))
        return;
    m_macroEngine.Define("_debug@", "_debug", Macro{});
}

void Parser::Report(int lineIndex, std::string message)
{
    Diagnostic d;
    if (lineIndex >= 0 && static_cast<std::size_t>(lineIndex) < m_lines.size()) {
        const SourceLine& l = m_lines[static_cast<std::size_t>(lineIndex)];
        d.file = static_cast<std::size_t>(l.file) < m_fileNames.size() ? m_fileNames[static_cast<std::size_t>(l.file)] : "";
        d.line = l.line;
        d.lineText = Lexer::TrimForMessage(l.text);
    } else if (!m_fileNames.empty()) {
        d.file = m_fileNames.front();
    }
    d.message = std::move(message);
    m_errors.push_back(std::move(d));
    m_errorOrder.push_back(lineIndex);
}

void Parser::Fail(std::string message) const
{
    throw ParseError(message);
}

void Parser::Expect(const char* punct, std::string_view message)
{
    if (!Accept(punct))
        Fail(std::string(message));
}

bool Parser::AtStatementEnd() const
{
    const Token& t = Peek();
    return t.kind == Token::Kind::End || t.Is(":") || t.Is("}") || t.Is("\n");
}

void Parser::CompileLine(std::size_t index)
{
    m_line = index;
    m_lineMarked = false;
    // "newlab v, 1" above names the code of this line.
    if (!m_labelsForNextLine.empty() && !m_macroEngine.IsSkipping()) {
        for (const std::int32_t at : m_labelsForNextLine)
            Patch(at, Pc());
        m_labelsForNextLine.clear();
    }
    const int lineIndex = static_cast<int>(index);
    try {
        if (m_lines[index].Include() >= 0) {
            if (!m_macroEngine.IsSkipping())
                IncludeAt(index);
            return;
        }
        CompileTokens(index);
        CheckObjectSize();
    } catch (const ParseError& e) {
        Report(lineIndex, e.what());
    } catch (const std::bad_alloc&) {
        // What this line had built went with the stack, which leaves room to say so.
        m_gaveUp = true;
        Report(lineIndex, std::string(Messages::kOutOfMemory));
    }
}

void Parser::IncludeAt(std::size_t index)
{
    std::vector<SourceLine> lines;
    std::string error;
    if (!m_includes || !m_includes->ReadInclude(m_lines[index].Include(), lines, error))
        Fail(error.empty() ? std::string(Messages::kSyntax) : error);
    if (lines.empty())
        return;
    // The file's lines go in below the #include, so the lines after it move down, and with
    // them the functions found on them.
    const std::size_t n = lines.size();
    auto moveDown = [&](std::map<std::size_t, std::int32_t>& byLine) {
        std::map<std::size_t, std::int32_t> moved;
        for (const auto& [at, function] : byLine)
            moved.emplace(at > index ? at + n : at, function);
        byLine = std::move(moved);
    };
    moveDown(m_functionAtLine);
    moveDown(m_otherDefinitionAtLine);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
    PreScanFunctions(index + 1, index + 1 + n);
}

void Parser::CheckObjectSize()
{
    const std::size_t bytes = m_code.ObjectBytes();
    if (bytes > m_objectLimit) {
        m_gaveUp = true;
        Fail(std::string(Messages::kProgramTooLarge));
    }
}

void Parser::CompileTokens(std::size_t index)
{
    const SourceLine& line = m_lines[index];
    const int lineIndex = static_cast<int>(index);
    const std::vector<Token>& kept = line.Tokens();
    if (!kept.empty() && kept[0].Is("#") && !line.LexError()) {
        m_tokens = kept;
        m_pos = 0;
        try {
            Directive();
        } catch (const ParseError& e) {
            if (GaveUp())
                throw;
            Report(lineIndex, e.what());
        }
        return;
    }
    if (m_macroEngine.IsSkipping())
        return;
    // A line the loader passed on unread is read now, into the buffer of the last line, so
    // that no line's tokens outlive it.
    const std::vector<Token>* tokens = &kept;
    std::string lexError = line.LexError() ? *line.LexError() : std::string();
    if (line.lexLater) {
        m_lexer.SetInBlockComment(line.commentAtStart);
        if (!m_lexer.Tokenize(line.text, m_lineTokens, lexError) && lexError.empty())
            lexError = std::string(Messages::kSyntax);
        tokens = &m_lineTokens;
    }
    if (!lexError.empty()) {
        Report(lineIndex, lexError);
        // The line still opens what it was meant to open ("if a = "x {" with the string left
        // open), so that its "}" or "loop" below raises no second error.
        m_tokens = *tokens;
        m_pos = 0;
        const std::string shown = Lexer::TrimForMessage(line.text);
        if (!shown.empty() && shown.back() == '{' && (m_tokens.empty() || !m_tokens.back().Is("{"))) {
            Token brace;
            brace.kind = Token::Kind::Punct;
            brace.text = "{";
            m_tokens.insert(m_tokens.end() - (m_tokens.empty() ? 0 : 1), brace);
        }
        RecoverAfterError(0, m_constructs.size());
        EndOfLine();
        return;
    }
    std::size_t statementStart = 0;
    std::size_t constructsBefore = m_constructs.size();
    bool expanded = false;
    try {
        // Most lines use no macro: they are taken as they are.
        if (m_macroEngine.UsesMacros(*tokens, m_ns))
            m_tokens = m_macroEngine.Expand(*tokens, 0, m_ns, PlaceOfLine());
        else if (tokens == &m_lineTokens)
            m_tokens.swap(m_lineTokens);
        else
            m_tokens.assign(tokens->begin(), tokens->end());
        expanded = true;
        m_pos = 0;
        while (Peek().kind != Token::Kind::End) {
            if (Accept(":"))
                continue;
            // A macro's %c: a new line begins, which ends the one-line ifs of the line before.
            if (Accept("\n")) {
                EndOfLine();
                continue;
            }
            statementStart = m_pos;
            constructsBefore = m_constructs.size();
            Statement();
            const Token& t = Peek();
            const Token& previous = m_tokens[m_pos > 0 ? m_pos - 1 : 0];
            const bool opened = m_pos > 0 && (previous.Is("{") || previous.Is(":") || previous.IsWord("else"));
            if (t.Is(":")) {
                Next();
            } else if (!opened && !(t.kind == Token::Kind::End || t.Is("}") || t.Is("\n") || t.IsWord("else"))) {
                Fail(Messages::Fill(Messages::kUnexpected, {ShownText(t)}));
            }
        }
    } catch (const ParseError& e) {
        if (GaveUp())
            throw;
        // An empty message: the line uses a macro whose definition was wrong, said there.
        if (*e.what())
            Report(lineIndex, e.what() + MacroNote());
        if (expanded)
            RecoverAfterError(statementStart, constructsBefore);
    }
    EndOfLine();
}

std::string Parser::MacroNote() const
{
    // The token the compiler stopped at, or the one before it, came from a macro: say which,
    // since the learner does not see the line as the compiler read it.
    if (m_tokens.empty())
        return {};
    const std::size_t at = std::min(m_pos, m_tokens.size() - 1);
    std::int32_t macro = m_tokens[at].macro;
    if (macro < 0 && at > 0)
        macro = m_tokens[at - 1].macro;
    const std::string* name = m_macroEngine.ExpandedMacroName(macro);
    if (!name)
        return {};
    return Messages::Fill(Messages::kInMacro, {*name});
}

MacroPlace Parser::PlaceOfLine() const
{
    const SourceLine& line = m_lines[m_line];
    MacroPlace place;
    place.lineIndex = static_cast<int>(m_line);
    place.line = line.line;
    if (static_cast<std::size_t>(line.file) < m_fileNames.size())
        place.file = m_fileNames[static_cast<std::size_t>(line.file)];
    // The runtime that will run the program: ours, or the one #runtime named above.
    place.runtime = m_program.runtime.empty() ? kDefaultRuntimeName : std::string_view(m_program.runtime);
    return place;
}

bool Parser::Run()
{
    // About what a line makes, so that the program's tables grow a few times, not at every size.
    // The code gets room for a word per two bytes of source, more than ordinary statements make
    // (about one per three): growing it near the end would copy it all into a block twice as
    // large, while room that is never written takes no memory.
    std::size_t sourceBytes = 0;
    for (const SourceLine& l : m_lines)
        sourceBytes += l.text.size() + 1;
    m_program.code.reserve(std::max(m_lines.size() * 8, sourceBytes / 2));
    m_program.lines.reserve(m_lines.size());
    // A line's text for messages is never longer than the line.
    m_program.lineTexts.Reserve(m_lines.size(), sourceBytes);
    PreScanFunctions(0, m_lines.size());
    // m_lines grows as #include inside #if brings in files.
    for (std::size_t i = 0; i < m_lines.size() && m_errors.size() < kMaxErrors && !GaveUp(); ++i)
        CompileLine(i);
    if (m_errors.size() >= kMaxErrors) {
        Report(static_cast<int>(m_line), std::string(Messages::kTooManyErrors));
    } else if (!GaveUp()) {
        m_line = m_lines.empty() ? 0 : m_lines.size() - 1;
        CloseFunction();
        CloseOpenConstructs();
        if (m_inModule)
            Patch(m_moduleSkip, Pc());
        if (m_macroEngine.HasOpenConditions())
            Report(static_cast<int>(m_line), std::string(Messages::kIfdefUnbalanced));
        // "newlab v, 1" on the last line names the program's end.
        for (const std::int32_t at : m_labelsForNextLine)
            Patch(at, Pc());
        m_labelsForNextLine.clear();
        Emit(Op::Stop);
        CheckJumpsThroughVariables();
        for (const auto& ref : m_labelRefs) {
            auto it = m_labels.find(ref.name + "@" + ref.ns);
            if (it == m_labels.end())
                it = m_labels.find(ref.name + "@");
            if (it == m_labels.end()) {
                Report(ref.line, Messages::Fill(Messages::kLabelMissing, {ref.name[0] == '@' ? std::string("@f") : ref.name}));
                continue;
            }
            Patch(ref.at, it->second);
        }
        // What a macro put on a tag and no macro took back: an opening macro without its closing one.
        for (const auto& [tag, stack] : m_macroEngine.TagStacks())
            if (!stack.empty())
                Report(stack.back().line, Messages::Fill(Messages::kMacroStackLeft, {tag}));
        for (const auto& [function, line] : m_functionUses) {
            const FunctionInfo& f = m_program.functions[static_cast<std::size_t>(function)];
            // Defined only inside #if branches that were not taken: the name means nothing.
            if (f.entry < 0)
                Report(line, Messages::Fill(m_skippedFunctions.count(function) ? Messages::kUnknownCommand
                                                                               : Messages::kFunctionUndefined,
                                            {f.name}));
        }
    }
    m_program.files = m_fileNames;
    EncodeTexts();
    // Messages in the order of the lines they are about.
    std::vector<std::size_t> order(m_errors.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return m_errorOrder[a] < m_errorOrder[b]; });
    std::vector<Diagnostic> sorted;
    for (auto i : order)
        sorted.push_back(m_errors[i]);
    m_errors = std::move(sorted);
    return m_errors.empty();
}

void Parser::SplitName(std::string_view text, std::string_view& base, bool& explicitNs, std::string_view& ns)
{
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos) {
        base = text;
        explicitNs = false;
        ns = {};
        return;
    }
    base = text.substr(0, at);
    explicitNs = true;
    ns = text.substr(at + 1);
}

std::string Parser::WrittenName(const Token& t, std::size_t length) const
{
    const std::string lowered = t.text.substr(0, length);
    // A macro's tokens and a line whose text moved (joined lines) have no spelling to show but
    // their own; the comparison makes sure the bytes at the column are this name.
    if (t.macro >= 0 || t.column < 0 || m_line >= m_lines.size())
        return lowered;
    const std::string_view line = m_lines[m_line].text;
    const auto column = static_cast<std::size_t>(t.column);
    if (column + lowered.size() > line.size())
        return lowered;
    std::string written(line.substr(column, lowered.size()));
    for (std::size_t i = 0; i < written.size(); ++i) {
        const auto c = static_cast<unsigned char>(written[i]);
        const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : written[i];
        if (folded != lowered[i])
            return lowered;
    }
    return written;
}

std::uint8_t Parser::UsesOf(std::string_view base) const
{
    if (m_lastUseKnown && base == m_lastUseName)
        return m_lastUse;
    // Most names are none of these: a clear bit says so without hashing the name.
    if (!m_nameUseFilter.test(MacroEngine::NameFilterSlot(base)))
        return 0;
    m_lastUseName.assign(base);
    const auto it = m_nameUses.find(m_lastUseName);
    m_lastUse = it == m_nameUses.end() ? 0 : it->second;
    m_lastUseKnown = true;
    return m_lastUse;
}

const Parser::ConstValue* Parser::FindConst(const std::string& text) const
{
    const std::size_t at = text.find('@');
    if (!(UsesOf(std::string_view(text).substr(0, at)) & kConstName))
        return nullptr;
    // Every identifier passes here: the keys are built in one buffer, without allocating.
    if (at != std::string::npos) {
        const auto it = m_consts.find(text);
        return it == m_consts.end() ? nullptr : &it->second;
    }
    m_keyBuffer.assign(text).append("@").append(m_ns);
    if (auto it = m_consts.find(m_keyBuffer); it != m_consts.end())
        return &it->second;
    if (m_ns.empty())
        return nullptr;
    m_keyBuffer.assign(text).append("@");
    const auto it = m_consts.find(m_keyBuffer);
    return it == m_consts.end() ? nullptr : &it->second;
}

int Parser::FindParam(const std::string& text) const
{
    if (m_function < 0)
        return -1;
    auto it = m_params.find(text);
    return it == m_params.end() ? -1 : it->second;
}

bool Parser::IsReservedName(std::string_view base) const
{
    return Builtins::IsReserved(base) && !m_undefinedBuiltins.count(base);
}

const BuiltinInfo* Parser::BuiltinNamed(std::string_view base) const
{
    return m_undefinedBuiltins.count(base) ? nullptr : Builtins::Lookup(base);
}

std::int32_t Parser::FindFunction(const std::string& text) const
{
    // A module's local function is "name@module": found by that name anywhere, and by its
    // plain name inside its module. Other functions are global: a name space written after
    // the name changes nothing.
    std::string_view base, ns;
    bool explicitNs = false;
    SplitName(text, base, explicitNs, ns);
    if (!(UsesOf(base) & kFunctionName))
        return -1;
    const std::string_view space = explicitNs ? ns : std::string_view(m_ns);
    if (!space.empty()) {
        m_keyBuffer.assign(base).append("@").append(space);
        if (auto it = m_functionNames.find(m_keyBuffer); it != m_functionNames.end())
            return it->second;
    }
    const auto it = m_functionNames.find(base);
    return it == m_functionNames.end() ? -1 : it->second;
}

std::int32_t Parser::FindE3D(const std::string& text) const
{
    const std::string_view base = std::string_view(text).substr(0, text.find('@'));
    if (!(UsesOf(base) & kE3DName))
        return -1;
    const auto it = m_e3dNames.find(base);
    return it == m_e3dNames.end() ? -1 : it->second;
}

std::int32_t Parser::Variable(const std::string& text)
{
    const std::size_t at = text.find('@');
    if (at == std::string::npos)
        m_keyBuffer.assign(text).append("@").append(m_ns);
    else
        m_keyBuffer.assign(text);
    if (auto it = m_variables.find(m_keyBuffer); it != m_variables.end())
        return it->second;
    const auto index = static_cast<std::int32_t>(m_program.variables.size());
    const bool global = m_keyBuffer.back() == '@';
    m_program.variables.push_back(global ? m_keyBuffer.substr(0, m_keyBuffer.size() - 1) : m_keyBuffer);
    m_variables.emplace(m_keyBuffer, index);
    return index;
}

std::int32_t Parser::HiddenVariable(const std::string& what)
{
    const auto index = static_cast<std::int32_t>(m_program.variables.size());
    m_program.variables.push_back("#" + what + ToText(++m_hidden));
    return index;
}

bool Parser::TryTarget(Target& t)
{
    const Token& tok = Peek();
    if (tok.kind != Token::Kind::Identifier)
        return false;
    std::string_view base, ns;
    bool explicitNs = false;
    SplitName(tok.text, base, explicitNs, ns);
    if (!explicitNs) {
        if (const int p = FindParam(tok.text); p >= 0) {
            t.type = Target::Type::Param;
            t.index = p;
            Next();
            return true;
        }
        if (IsReservedName(base))
            return false;
    }
    if (base.empty() || FindConst(tok.text) || FindFunction(tok.text) >= 0 || FindE3D(tok.text) >= 0)
        return false;
    t.type = Target::Type::Var;
    t.index = Variable(tok.text);
    Next();
    return true;
}

void Parser::EncodeTexts()
{
    constexpr std::string_view kUnreadByte = "\xEF\xBF\xBD";
    // The texts were read as UTF-8 whatever the file's encoding. A program runs with the bytes
    // of its own encoding, known only once every #include is read: hsp3utf.as marks UTF-8.
    const bool utf8 = m_macroEngine.IsDefined(std::string(kUtf8Marker));
    m_program.textEncoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Cp932;
    if (utf8)
        return;
    for (const auto& [index, line] : m_code.WideTexts()) {
        std::string& text = m_program.strings[static_cast<std::size_t>(index)];
        // U+FFFD stands for a byte the loader could not read: it becomes "?", as a
        // character the code page lacks would have to, while any other such character is
        // the learner's and is worth a message.
        for (std::size_t at = text.find(kUnreadByte); at != std::string::npos; at = text.find(kUnreadByte, at + 1))
            text.replace(at, kUnreadByte.size(), "?");
        std::string bytes;
        if (Encoding::Utf8ToCp932(text, bytes))
            text = std::move(bytes);
        else
            Report(line, std::string(Messages::kTextNotCp932));
    }
}

} // namespace hsp

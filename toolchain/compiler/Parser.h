#pragma once

#include "Builtins.h"
#include "CodeWriter.h"
#include "Diagnostic.h"
#include "Lexer.h"
#include "MacroEngine.h"
#include "Messages.h"
#include "ObjectFile.h"
#include "Opcode.h"
#include "ParseError.h"
#include "Program.h"
#include "SourceLine.h"
#include "SourceLoader.h"
#include "Value.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hsp {

/// Turns the tokenized lines of a program into the code of a Program: directives, name spaces,
/// statements and expressions, with every error reported against its line.
class Parser {
public:
    /// Most errors reported before compiling stops.
    static constexpr std::size_t kMaxErrors = 100;
    /// The version of the language, as __hspver__ gives it: the 3.6 language.
    static constexpr std::int32_t kLanguageVersion = MacroEngine::kLanguageVersion;
    /// The runtime a program runs on unless #runtime names another, as __runtime__ gives it.
    static constexpr std::string_view kDefaultRuntimeName = "hsp3";
    /// The name hsp3utf.as defines: a program that has it keeps its texts in UTF-8.
    static constexpr std::string_view kUtf8Marker = "__hsp3utf__@";

    /// includes reads the files of #include lines inside #if when they are reached; may be null
    /// when there are none.
    Parser(std::vector<SourceLine>& lines, const std::vector<std::string>& fileNames, Program& program,
           IncludeReader* includes = nullptr);
    /// Compiles every line; false when any error was found (see Errors()).
    bool Run();
    const std::vector<Diagnostic>& Errors() const { return m_errors; }
    /// The largest object the program may make; what a runtime reads unless set smaller.
    void SetObjectLimit(std::size_t bytes) { m_objectLimit = bytes; }
    /// Defines _debug, which a program tests with #ifdef to tell a run from the studio from a
    /// built game.
    void SetDebugMode(bool debug);

    /// A directive that defines a command or function.
    struct FunctionWord {
        std::string_view word;
        bool named;          // false: #modinit and #modterm, which the module's instances call
        bool returnsValue;   // a function, called in expressions
        bool ofModule;       // works on an instance of its module (thismod)
    };

private:
    /// A constant's value: an int, a double or a text.
    using ConstValue = Value;
    using Macro = MacroEngine::Macro;
    enum class Kind { IfLine, IfBlock, ElseLine, ElseBlock, ElseChain, Switch, Repeat, Foreach, While, Do, For };
    /// One row per construct that a word opens and another closes: the statement that opens
    /// it, and the words for messages about one left open or closed by the wrong word.
    struct LoopConstruct {
        Kind kind;
        std::string_view opener;
        std::string_view closer;
        void (Parser::*open)();
        bool isLoop;   // break and continue reach it
    };
    static const LoopConstruct kLoopConstructs[];
    static const LoopConstruct* ConstructOf(Kind kind);
    static const LoopConstruct* ConstructOpenedBy(std::string_view word);
    static const LoopConstruct* ConstructClosedBy(std::string_view word);
    /// A word that begins a statement, and the function that compiles that statement.
    struct StatementWord {
        std::string_view word;
        void (Parser::*compile)();
    };
    static const StatementWord kStatementWords[];
    static const StatementWord* FindStatementWord(std::string_view word);
    /// A directive's name, the function that compiles it, and whether it is read inside an
    /// #if that does not hold (the conditions themselves).
    struct DirectiveWord {
        std::string_view word;
        void (Parser::*compile)(const std::string& name);
        bool whenSkipping;
    };
    static const DirectiveWord kDirectiveWords[];
    struct Construct {
        Kind kind;
        int line;
        std::vector<std::int32_t> fixups;   // jumps to the end (if/else) or out of the loop
        std::vector<std::int32_t> continues;
        std::int32_t elseFixup = -1;
        std::int32_t loopId = -1;
        std::int32_t top = -1;                // start of the loop body
        std::int32_t breakFixup = -1;         // while: the jump to the break below the loop; for: past the loop
        // for: the variable and the hidden end and step variables
        std::int32_t forVar = -1, forParam = -1, forEnd = -1, forStep = -1;
    };
    struct LabelRef {
        std::string name;
        std::string ns;
        std::int32_t at;
        int line;
    };
    struct Target {
        enum class Type { Var, Param } type = Type::Var;
        std::int32_t index = 0;
    };

    // Lines and tokens.
    void CompileLine(std::size_t index);
    void CompileTokens(std::size_t index);
    /// Reads the file of the #include on line index and puts its lines in below it.
    void IncludeAt(std::size_t index);
    /// Gives up with an error on the current line once the object would outgrow what the
    /// runtime reads.
    void CheckObjectSize();
    // The parser asks for the next token many times a line: these stay inline.
    const Token& Peek(std::size_t ahead = 0) const
    {
        const std::size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
        return m_tokens[i];
    }
    const Token& Next()
    {
        const Token& t = Peek();
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
        return t;
    }
    bool Accept(const char* punct)
    {
        if (Peek().IsMark(punct)) {
            Next();
            return true;
        }
        return false;
    }
    void Expect(const char* punct, std::string_view message);
    bool AtStatementEnd() const;
    [[noreturn]] void Fail(std::string message) const;
    void Report(int lineIndex, std::string message);

    // Directives.
    void Directive();
    void ConditionDirective(const std::string& name);
    void ElseDirective(const std::string& name);
    void ModuleDirective(const std::string& name);
    void GlobalDirective(const std::string& name);
    void FunctionDirective(const std::string& name);
    void CmdDirective(const std::string& name);
    void ConstDirective(const std::string& name);
    void DefineDirective(const std::string& name);
    void UndefDirective(const std::string& name);
    void RuntimeDirective(const std::string& name);
    void IgnoredDirective(const std::string& name);
    void DllDirective(const std::string& name);
    void PreScanFunctions(std::size_t begin, std::size_t end);
    static const FunctionWord* FindFunctionWord(std::string_view word);
    std::int32_t AddModule(const std::vector<Token>& toks, std::size_t pos);
    void DefineFunction(const FunctionWord& kind);
    std::vector<ParamKind> ParseParamList(std::size_t& pos, const std::vector<Token>& toks,
                                          std::vector<std::string>* names);
    void CloseFunction();
    /// Fails when the function is local to a module (#deffunc local) and the line is outside it.
    /// Stops the line at a name that is no command, variable or function here.
    [[noreturn]] void FailUnknownCommand(const Token& t, std::string_view base) const;
    /// Stops the line when base names a module's local function, which is out of reach here.
    void FailIfLocalFunction(std::string_view base) const;
    /// A name the language keeps (a keyword, or a builtin that #undef has not taken away).
    bool IsReservedName(std::string_view base) const;
    /// The builtin of that name, unless #undef took it away.
    const BuiltinInfo* BuiltinNamed(std::string_view base) const;
    void CloseOpenConstructs();
    ConstValue ConstExpression();

    // Statements.
    void Statement();
    void MarkLine();
    void ResolvePendingElse();
    void EndOfLine();
    void If();
    void Else();
    void CloseBrace();
    void FinishIfPart(Construct c);
    void FinishElse(const Construct& c);
    void Repeat();
    void Foreach();
    void While();
    void Do();
    /// A loop construct whose begin instruction is emitted here, its body starting after it.
    Construct OpenLoop(Kind kind, Op begin);
    void For();
    /// A reference to the for loop's variable, for its test and its step.
    void EmitForVariable(const Construct& c);
    void CloseLoop(const LoopConstruct& closing);
    void ReturnStatement();
    void EndStatement();
    void StopStatement();
    void Break();
    void Continue();
    /// newlab v, mode: puts into v the label of the next statement (mode 0) or of the next
    /// line (mode 1).
    void NewLabel();
    /// The label values newlab left for the start of the next line that has code.
    std::vector<std::int32_t> m_labelsForNextLine;
    void RecoverAfterError(std::size_t statementStart, std::size_t constructsBefore);
    /// " (マクロ「name」を展開したところ)" when the error is in a macro's tokens.
    std::string MacroNote() const;
    void BreakOrContinue(bool isBreak);
    void Switch();
    void Case();
    void SwitchBreak();
    void SwitchEnd();
    Construct& OpenSwitch(const char* keyword);
    void Jump();
    /// The target of a goto or gosub: "*name", or a value that holds a label.
    void JumpTo(bool gosub);
    /// "name" after a "*" where a value is: pushes the label.
    void LabelValue();
    void OnJump();
    void Label();
    void Assignment(const Target& t);
    void CommandCall(const Signature& s, Op op, std::string_view shownName);
    void UserCall(std::int32_t function);
    /// What a list of arguments is: a command's, up to the end of the statement, or a
    /// function's, up to its ")"; and the words of the messages about it.
    struct ArgumentList {
        bool closedByParen;
        std::string_view countExact;
        std::string_view countRange;
        std::string_view omitted;
        std::string_view variableExpected;
    };
    static const ArgumentList kCommandArguments;
    static const ArgumentList kFunctionArguments;
    /// Reads the arguments of a builtin command or function by its signature; how many.
    int Arguments(const Signature& s, std::string_view shownName, const ArgumentList& list);
    int UserArguments(const FunctionInfo& f, std::size_t firstParam = 0);
    void NewModule();
    void DeleteModule();
    void DupStatement();
    /// mref v, n: v names a parameter of the running function, stat or refstr from here on.
    void MrefStatement();
    /// "v = x", "v += x", ... of a name that mref made stat or refstr.
    void SystemAliasAssignment(std::int32_t sysVar);
    /// The system variable (stat or refstr) that mref made the name stand for, or -1.
    std::int32_t SystemAliasOf(std::string_view name) const;
    void VariableReference(const std::string& shownName, int argNumber,
                           std::string_view message = Messages::kVariableExpected);
    int Indexes();

    // Expressions.
    void Expression();
    /// The operators of minLevel and higher, with their operands.
    void Binary(int minLevel);
    /// The constant that the code from start to end pushes; false when it is not one constant.
    bool ConstantAt(std::int32_t start, std::int32_t end, ConstValue& value) const;
    void FoldOrEmit(Op op, std::int32_t left, std::int32_t right);
    void FoldUnary(Op op, std::int32_t start);
    void Unary();
    void Primary();
    void PushConst(const ConstValue& v);

    // Names.
    static void SplitName(std::string_view text, std::string_view& base, bool& explicitNs, std::string_view& ns);
    /// The first `length` characters of the name t as the learner spelt them in the current line
    /// (the lexer lower-cases names), or its lower-cased text where the line does not hold it.
    std::string WrittenName(const Token& t, std::size_t length) const;
    const ConstValue* FindConst(const std::string& text) const;
    void DefineMacro();
    /// The current line as the macros see it (__line__, __file__, __runtime__).
    MacroPlace PlaceOfLine() const;
    /// True once the compilation stopped: the object or the macros' work grew too large.
    bool GaveUp() const { return m_gaveUp || m_macroEngine.OverBudget(); }
    int FindParam(const std::string& text) const;
    std::int32_t FindFunction(const std::string& text) const;
    std::int32_t FindE3D(const std::string& text) const;
    std::int32_t Variable(const std::string& text);
    std::int32_t HiddenVariable(const std::string& what);
    bool TryTarget(Target& t);

    // Code, written through m_code; the grammar's calls read as before.
    std::int32_t Pc() const { return m_code.Pc(); }
    void Emit(Op op) { m_code.Emit(op); }
    void Emit(Op op, std::int32_t a) { m_code.Emit(op, a); }
    void Emit(Op op, std::int32_t a, std::int32_t b) { m_code.Emit(op, a, b); }
    void Emit(Op op, std::int32_t a, std::int32_t b, std::int32_t c) { m_code.Emit(op, a, b, c); }
    std::int32_t EmitFixup(Op op) { return m_code.EmitFixup(op); }
    std::int32_t EmitFixup(Op op, std::int32_t a) { return m_code.EmitFixup(op, a); }
    void Patch(std::int32_t at, std::int32_t target) { m_code.Patch(at, target); }
    std::int32_t StringIndex(const std::string& s) { return m_code.StringIndex(s, static_cast<int>(m_line)); }
    std::int32_t DoubleIndex(double d) { return m_code.DoubleIndex(d); }
    /// Turns the program's texts into the bytes of its encoding, once every line is read.
    void EncodeTexts();

    std::vector<SourceLine>& m_lines;
    const std::vector<std::string>& m_fileNames;
    Program& m_program;
    CodeWriter m_code;
    IncludeReader* m_includes;
    std::vector<Diagnostic> m_errors;
    std::vector<int> m_errorOrder;

    // The line being compiled.
    Lexer m_lexer;
    std::vector<Token> m_lineTokens;
    std::size_t m_line = 0;
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    int m_depth = 0;
    bool m_lineMarked = false;

    // Name spaces and definitions.
    std::string m_ns;
    int m_modules = 0;
    bool m_inModule = false;
    std::int32_t m_moduleSkip = -1;
    std::int32_t m_module = -1;
    std::map<std::string, std::int32_t> m_moduleNames;
    std::map<std::size_t, std::int32_t> m_moduleAtLine;
    std::unordered_map<std::string, ConstValue> m_consts;
    /// What some definition makes of a name, in whatever name space (the name without it): a
    /// constant, a user command or function, a 3D command. Most names the parser meets are
    /// none of these, which this one table tells for all three.
    enum NameUse : std::uint8_t { kConstName = 1, kFunctionName = 2, kE3DName = 4 };
    std::unordered_map<std::string, std::uint8_t> m_nameUses;
    /// A bit for each name in m_nameUses, by MacroEngine::NameFilterSlot.
    std::bitset<1024> m_nameUseFilter;
    /// The last name asked about and what it is: a statement asks about the same name several
    /// times in a row.
    mutable std::string m_lastUseName;
    mutable std::uint8_t m_lastUse = 0;
    mutable bool m_lastUseKnown = false;
    std::uint8_t UsesOf(std::string_view base) const;
    void AddUse(const std::string& base, NameUse use)
    {
        m_nameUses[base] |= use;
        m_nameUseFilter.set(MacroEngine::NameFilterSlot(base));
        m_lastUseKnown = false;
    }
    /// The #define table and the #if conditions.
    MacroEngine m_macroEngine;
    mutable std::string m_keyBuffer;
    std::unordered_map<std::string, std::int32_t> m_variables;
    std::map<std::string, std::int32_t, std::less<>> m_functionNames;
    /// Builtin commands, functions and system variables that #undef took away: from there on
    /// the name is the program's own.
    std::set<std::string, std::less<>> m_undefinedBuiltins;
    std::map<std::size_t, std::int32_t> m_functionAtLine;
    /// A second definition of a function's name (its line, and the function it would be): the
    /// definition that counts when the first one stands in a branch of #if that is not taken.
    std::map<std::size_t, std::int32_t> m_otherDefinitionAtLine;
    /// Functions whose definition stood in a branch of #if that was not taken.
    std::set<std::int32_t> m_skippedFunctions;
    std::map<std::string, std::int32_t, std::less<>> m_e3dNames;
    std::unordered_map<std::string, std::int32_t> m_labels;
    /// How many anonymous labels ("*@") are above the line being read.
    int m_anonymousLabels = 0;
    /// The hidden name of the anonymous label of that number.
    static std::string AnonymousLabelName(int number);
    /// Reads the name after a "*" that a jump or a label value names ("*@b" and "*@f" become
    /// the anonymous label meant).
    std::string LabelTargetName();
    std::vector<LabelRef> m_labelRefs;
    /// "goto name" through a plain variable, by variable: the line of its first such jump. A
    /// variable that nothing ever writes can hold no label: most likely a "*" was left out.
    std::map<std::int32_t, int> m_jumpsThroughVariables;
    /// Reports each variable of m_jumpsThroughVariables that no instruction writes.
    void CheckJumpsThroughVariables();
    std::map<std::int32_t, int> m_functionUses;
    std::set<std::int32_t> m_brokenFunctions;
    /// The functions defined with "local", and the module each belongs to.
    std::map<std::int32_t, std::int32_t> m_localFunctions;

    // The function being compiled.
    std::int32_t m_function = -1;
    /// The slot of the running function's first parameter written (after thismod and the
    /// members in a module's function), for mref's numbers.
    int m_firstParamSlot = 0;
    /// Names that "mref v, 64" / "mref v, 65" made stat or refstr, keyed as m_variables is,
    /// with the system variable's number.
    std::map<std::string, std::int32_t> m_systemAliases;
    std::map<std::string, int> m_params;

    // Structure.
    std::vector<Construct> m_constructs;
    std::vector<std::int32_t> m_pendingElse;
    bool m_elsePending = false;
    std::int32_t m_loops = 0;
    int m_hidden = 0;
    std::int64_t m_enum = 0;

    // Limits that stop the compilation: the object's size, memory (the macros' work is
    // counted by m_macroEngine).
    bool m_gaveUp = false;
    std::size_t m_objectLimit = ObjectFile::kMaxBytes;

    /// A division by zero that folding met in the expression being compiled.
    bool m_foldedDivisionByZero = false;
    /// Folding an int +, - or * of the constant expression being read went past the int range
    /// (and wrapped, as the running program's arithmetic does).
    bool m_foldedOverflow = false;
};

} // namespace hsp

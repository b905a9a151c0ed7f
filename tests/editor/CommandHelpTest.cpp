#include "editor/CommandHelp.h"
#include "editor/CommandHelpWindow.h"
#include "editor/EditorTexts.h"
#include "editor/HspVocabulary.h"
#include "editor/ScriptColouring.h"
#include "model/ScriptModel.h"
#include "model/SnippetCatalogue.h"
#include "platform/Encoding.h"
#include "support/TemporaryFolder.h"
#include "toolchain/compiler/Builtins.h"
#include "model/StepKinds.h"
#include "pages/PageWriters.h"
#include "platform/qt/FilledText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace {

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The role the colouring gives to a name of each kind.
std::optional<ColourRole> RoleOf(HspWordKind kind)
{
    switch (kind) {
    case HspWordKind::Keyword:
    case HspWordKind::Command: return ColourRole::Command;
    case HspWordKind::Function:
    case HspWordKind::SystemVariable: return ColourRole::Function;
    case HspWordKind::Command3D: return ColourRole::Command3D;
    case HspWordKind::Unknown:
    case HspWordKind::NotYetAvailable: break;
    }
    return std::nullopt;
}

// The registry's shape of a command or function, or null for keywords and system variables.
const hsp::Signature* SignatureOf(std::string_view name, HspWordKind kind)
{
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    switch (kind) {
    case HspWordKind::Command: return hsp::Builtins::FindCommand(lower);
    case HspWordKind::Function: return hsp::Builtins::FindFunction(lower);
    case HspWordKind::Command3D:
        for (std::int32_t id = 1; id < static_cast<std::int32_t>(hsp::E3DCommand::Count_); ++id)
            if (hsp::Builtins::FindE3D(id)->name == name)
                return hsp::Builtins::FindE3D(id);
        return nullptr;
    default: return nullptr;
    }
}

// Number of parameters a help entry names: "[p1]" counts one, "[p7][p8][p9]" three.
int NamedParameters(std::string_view parameters)
{
    int count = 0;
    for (const QString& line : FromView(parameters).split(u'\n', Qt::SkipEmptyParts)) {
        qsizetype i = 0;
        while (i < line.size() && line[i] == u'[') {
            const qsizetype close = line.indexOf(u']', i);
            if (close < 0)
                break;
            ++count;
            i = close + 1;
        }
    }
    return count;
}

// A parameter line's text without the names in brackets before it.
QString ParameterText(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] == u'[')
        i = line.indexOf(u']', i) + 1;
    return line.mid(i);
}

// Every help entry names what the toolchain knows, is coloured as what it is, and does not
// promise more or fewer parameters than the compiler accepts.
TEST(CommandHelpRegistryTest, EveryEntryIsANameTheToolchainKnowsAndIsColouredAsSuch)
{
    for (const CommandHelpEntry& entry : AllCommandHelp()) {
        const std::string name(entry.name);
        const HspWordKind kind = ClassifyHspWord(entry.name);
        const std::optional<ColourRole> role = RoleOf(kind);
        ASSERT_TRUE(role.has_value()) << name << " is not a name the toolchain knows";

        LineState state = LineState::Normal;
        const std::vector<ColourSpan> spans = ColourLine(FromView(entry.name), state);
        ASSERT_EQ(spans.size(), 1U) << name;
        EXPECT_EQ(spans[0], (ColourSpan{0, static_cast<int>(entry.name.size()), *role})) << name;

        EXPECT_TRUE(FromView(entry.usage).startsWith(FromView(entry.name))) << name << ": " << entry.usage;
        EXPECT_FALSE(entry.summary.empty()) << name;
        if (const hsp::Signature* signature = SignatureOf(entry.name, kind)) {
            const int named = NamedParameters(entry.parameters);
            EXPECT_GE(named, signature->minArgs) << name;
            EXPECT_LE(named, signature->maxArgs) << name;
        }
        EXPECT_EQ(FindCommandHelp(entry.name), &entry) << name << " has two entries";
    }
}

// The colours say what the compiler accepts: every name of the registry that the toolchain
// carries out has its colour, and a standard name that it cannot run yet has none.
TEST(CommandHelpRegistryTest, TheRegistrysAvailableNamesAreColouredAndThePlannedOnesAreNot)
{
    int available = 0;
    int planned = 0;
    for (const hsp::BuiltinName& name : hsp::Builtins::All()) {
        LineState state = LineState::Normal;
        const std::vector<ColourSpan> spans = ColourLine(FromView(name.name), state);
        if (!name.available) {
            ++planned;
            EXPECT_TRUE(spans.empty()) << name.name << " cannot run yet and must not look as if it could";
            continue;
        }
        ++available;
        const ColourRole role = name.category == hsp::BuiltinName::Category::Function
                                        || name.category == hsp::BuiltinName::Category::SysVar
                                    ? ColourRole::Function
                                    : ColourRole::Command;
        ASSERT_EQ(spans.size(), 1U) << name.name;
        EXPECT_EQ(spans[0], (ColourSpan{0, static_cast<int>(name.name.size()), role})) << name.name;
        // Letter case is the language's to ignore.
        const QString upper = FromView(name.name).toUpper();
        state = LineState::Normal;
        EXPECT_EQ(ColourLine(upper, state).size(), 1U) << upper.toStdString();
    }
    // Both halves of the check must have had names to look at; the planned ones shrink as
    // the runtime learns them.
    EXPECT_GT(available, 80);
    EXPECT_GT(planned, 0);
}

// Every command and function of the tutorial's own code is explained.
TEST(CommandHelpRegistryTest, EveryNameTheTutorialsCodeColoursHasHelp)
{
    std::set<std::string> coloured;
    for (int i = 0; i < SnippetCatalogue::kTextCount; ++i) {
        LineState state = LineState::Normal;
        for (const QString& line : QString::fromStdString(SnippetCatalogue::Text(i)).split(QStringLiteral("\r\n"))) {
            for (const ColourSpan& span : ColourLine(line, state)) {
                if (span.role != ColourRole::Command && span.role != ColourRole::Function && span.role != ColourRole::Command3D)
                    continue;
                const QString name = NameAt(line, span.start);
                coloured.insert(name.toStdString());
                EXPECT_NE(FindCommandHelp(name.toStdString()), nullptr) << name.toStdString() << " in text " << i;
            }
        }
    }
    // The template alone brings these; if none were seen the test saw nothing.
    for (const char* name : {"E3DInit", "screen", "goto", "dir_cur", "E3DSigLoad", "rnd"})
        EXPECT_EQ(coloured.count(name), 1U) << name;
}

// The tutorial's pages, written into a folder as the dispatcher writes them, decoded.
std::string AllPageTexts()
{
    TemporaryFolder folder;
    std::string texts;
    const ScriptModel model;
    for (const StepKinds::Row& row : StepKinds::kRows) {
        const PageWriter writer = PageWriterOf(row);
        if (writer == nullptr)
            continue;
        const std::string path = (folder.Path() / (std::string(row.page) + ".html")).string();
        EXPECT_TRUE(writer(model, path, 0)) << row.keyword;
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string utf8;
        EXPECT_TRUE(Encoding::Cp932ToUtf8(bytes, utf8)) << row.keyword;
        texts += utf8;
    }
    return texts;
}

// Where a page explains a 3D command's parameters, the help says what the page says.
TEST(CommandHelpRegistryTest, The3DParametersSayWhatThePagesSay)
{
    const QString pages = QString::fromStdString(AllPageTexts());
    std::set<std::string> checked;
    for (const CommandHelpEntry& entry : AllCommandHelp()) {
        if (ClassifyHspWord(entry.name) != HspWordKind::Command3D)
            continue;
        // "「E3DSigLoad p1,p2,p3,p4」で、...<br>[p1]...": the page lists the parameters.
        const QRegularExpression explained(QStringLiteral("「%1 [^」]*」[^<]*<br>\\s*\\[p1\\]")
                                               .arg(QRegularExpression::escape(FromView(entry.name))));
        if (!explained.match(pages).hasMatch())
            continue;
        checked.insert(std::string(entry.name));
        for (const QString& line : FromView(entry.parameters).split(u'\n'))
            EXPECT_TRUE(pages.contains(ParameterText(line))) << entry.name << ": " << line.toStdString();
    }
    for (const char* name : {"E3DSigLoad", "E3DAddMotion", "E3DRender", "E3DChkConflict2", "E3DChkConfGround",
                             "E3DLoadMQOFileAsGround", "E3DSetCameraDeg", "E3DRotateY", "E3DPosForward"})
        EXPECT_EQ(checked.count(name), 1U) << name << " is explained on a page but was not compared";
}

struct HelpCase {
    const char* name;
    const char* word;
    bool explained;
    const char* kind;
    int parameters;
    const char* textStart; // the page's text begins so
};

void PrintTo(const HelpCase& row, std::ostream* out)
{
    *out << row.name;
}

class ComposeHelpTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(ComposeHelpTest, ExplainsAKnownNameAndKindlySaysWhyNotOtherwise)
{
    const HelpCase& row = GetParam();
    const CommandHelpPage page = ComposeCommandHelp(QString::fromUtf8(row.word));
    EXPECT_EQ(page.explained, row.explained);
    EXPECT_EQ(page.kind.toStdString(), row.kind);
    EXPECT_EQ(page.parameters.size(), row.parameters);
    EXPECT_TRUE(page.text.startsWith(QString::fromUtf8(row.textStart))) << page.text.toStdString();
    EXPECT_EQ(page.usage.isEmpty(), !row.explained);
}

INSTANTIATE_TEST_SUITE_P(Rows, ComposeHelpTest, ::testing::Values(
    HelpCase{"command_3d", "E3DSigLoad", true, kHelpKindCommand3D, 4, "形状データ（*.sig）を読み込んで"},
    HelpCase{"letter_case_ignored", "e3dsigload", true, kHelpKindCommand3D, 4, "形状データ（*.sig）を読み込んで"},
    HelpCase{"command", "mes", true, kHelpKindCommand, 2, "ウィンドウのカレントポジション"},
    HelpCase{"keyword", "repeat", true, kHelpKindKeyword, 1, "repeat から loop まで"},
    HelpCase{"function", "rnd", true, kHelpKindFunction, 1, "0 から p1-1 まで"},
    HelpCase{"system_variable", "cnt", true, kHelpKindSystemVariable, 0, "repeat～loop などの繰り返しが"},
    HelpCase{"misspelt", "E3DSigLod", false, "", 0, "「E3DSigLod」は HSP3 の命令や関数ではありません。"},
    HelpCase{"variable", "hsid", false, "", 0, "「hsid」は HSP3 の命令や関数ではありません。"},
    HelpCase{"japanese_name", "位置", false, "", 0, "「位置」は HSP3 の命令や関数ではありません。"},
    HelpCase{"no_name", "", false, "", 0, kHelpNoWord}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

// Every name of the registry gets a page: its entry, or, kindly, why there is none. A standard
// name not carried out yet, or a new command whose help is not written yet, is told so.
TEST(ComposeHelpTest, EveryNameOfTheRegistryIsExplainedOrToldWhyNot)
{
    for (const hsp::BuiltinName& name : hsp::Builtins::All()) {
        const QString word = FromView(name.name);
        const CommandHelpPage page = ComposeCommandHelp(word);
        EXPECT_EQ(page.name.compare(word, Qt::CaseInsensitive), 0) << name.name;
        if (!name.available) {
            EXPECT_FALSE(page.explained) << name.name;
            EXPECT_TRUE(page.kind.isEmpty()) << name.name;
            EXPECT_EQ(page.text, FilledText(kHelpNotYetAvailable, {word})) << name.name;
        } else if (FindCommandHelp(name.name) == nullptr) {
            EXPECT_FALSE(page.explained) << name.name;
            ASSERT_FALSE(page.kind.isEmpty()) << name.name;
            EXPECT_EQ(page.text, FilledText(kHelpNotWritten, {word, page.kind})) << name.name;
        } else {
            EXPECT_TRUE(page.explained) << name.name;
            EXPECT_FALSE(page.usage.isEmpty()) << name.name;
        }
    }
}

TEST(ComposeHelpTest, TheEntryKeepsItsOwnSpellingOfTheName)
{
    EXPECT_EQ(ComposeCommandHelp(QStringLiteral("e3dsigload")).name, QStringLiteral("E3DSigLoad"));
    EXPECT_EQ(ComposeCommandHelp(QStringLiteral("E3DSigLod")).name, QStringLiteral("E3DSigLod"));
}

} // namespace

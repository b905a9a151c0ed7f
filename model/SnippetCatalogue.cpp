#include "model/SnippetCatalogue.h"

#include "model/ScriptModel.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <tuple>

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// How the code lines of a text are spaced out.
enum class Spacing {
    EmptyLineBefore, ///< each code line is preceded by an empty line (the text starts with CR LF)
    EmptyLineBetween, ///< one empty line between consecutive code lines (the template)
    None,             ///< the code lines only
};

struct CodeLine {
    int tabs;
    std::string_view code;
};

std::string Build(Spacing spacing, std::initializer_list<CodeLine> lines)
{
    std::string text;
    bool first = true;
    for (const CodeLine& line : lines) {
        if (spacing == Spacing::EmptyLineBefore || (spacing == Spacing::EmptyLineBetween && !first))
            text += kLineEnd;
        text.append(static_cast<std::size_t>(line.tabs), '\t');
        text += line.code;
        text += kLineEnd;
        first = false;
    }
    return text;
}

// The texts in the order of StepKinds::Text.
const std::array<std::string, SnippetCatalogue::kTextCount>& Texts()
{
    using S = Spacing;
    static const std::array texts{
        Build(S::EmptyLineBetween,
              {
                  {0, "#include \"e3dhsp3.as\""},
                  {0, "#module"},
                  {0, "#deffunc waitbyfps int p1, var fps"},
                  {1, "E3DWaitbyFPS@ p1, fps"},
                  {1, "await 0"},
                  {1, "return"},
                  {0, "#global"},
                  {1, "dim keybuf, 256"},
                  {1, "sdim pathbuf, 2048, 2"},
                  {1, "screen 0, 640, 480, 1"},
                  {1, "title \"Morsilo Studio for HSP3\""},
                  {1, "E3DInit 0, -1, 0, 16, 0, scid1"},
                  {1, "chkfps1 = 0"},
                  {0, "*main"},
                  {1, "E3DGetKeyboardState keybuf"},
                  {1, "E3DSetCameraPos 0.0, 800.0, -2000.0"},
                  {1, "E3DSetCameraDeg 180.0, -10.0"},
                  {1, "E3DBeginScene scid1"},
                  {1, "E3DEndScene"},
                  {1, "E3DPresent scid1"},
                  {1, "waitbyfps 60, chkfps1"},
                  {1, "goto *main"},
                  {0, "*bye"},
                  {1, "E3DBye"},
                  {1, "end"},
              }),
        Build(S::EmptyLineBefore,
              {
                  {1, "pathbuf.0 = dir_cur+\"\\\\Jersey.sig\""},
                  {1, "E3DSigLoad pathbuf.0, #c#"},
                  {1, "E3DSetPos #c#, 0, 0, 0"},
                  {1, "E3DRotateY #c#, 0"},
              }),
        Build(S::EmptyLineBefore,
              {
                  {2, "E3DChkInView scid1, #c#"},
                  {2, "E3DRender scid1, #c#, 0, 0, 0"},
              }),
        Build(S::EmptyLineBefore,
              {
                  {1, "pathbuf.0 = dir_cur + \"\\\\Walk.qua\""},
                  {1, "E3DAddMotion #c#, pathbuf.0, motid1, framemax1"},
                  {1, "E3DSetMotionKind #c#, motid1"},
              }),
        Build(S::EmptyLineBefore, {{1, "E3DSetNewPose #c#, #f#"}}),
        Build(S::None, {{2, "E3DRender scid1, #c#, 0, #f#, 0"}}),
        Build(S::EmptyLineBefore,
              {
                  {1, "if keybuf.VK_UP = 1 : E3DPosForward #c#, 10"},
                  {1, "if keybuf.VK_DOWN = 1 : E3DPosForward #c#, -10"},
                  {1, "if keybuf.VK_LEFT = 1 : E3DRotateY #c#, -5"},
                  {1, "if keybuf.VK_RIGHT = 1 : E3DRotateY #c#, 5"},
              }),
        Build(S::EmptyLineBefore,
              {
                  {1, "foreach hsid"},
                  {2, "if ( hsid(cnt) == null || #c# == hsid(cnt) ) : continue"},
                  {2, "E3DChkConflict2 #c#, -1, hsid(cnt), -1, confflag, confstat"},
                  {2, "if (confflag != 0){"},
                  {3, "mmload dir_cur+\"\\\\Catch.wav\", 2, 2"},
                  {3, "mmplay 2"},
                  {3, "E3DSetPos hsid(cnt), rnd(4000)-rnd(4000),0,rnd(4000)-rnd(4000)"},
                  {2, "}"},
                  {1, "loop"},
              }),
        Build(S::EmptyLineBefore,
              {
                  {1, "E3DGetPos #c#,posX,posY,posZ"},
                  {1, "E3DSetCameraPos posX+2000, posY + 1000, posZ - 2000"},
                  {1, "E3DSetCameraDeg 225.0, -10.0"},
              }),
        Build(S::EmptyLineBefore,
              {
                  {1, "E3DSetCameraPos 0.0, 800.0, -2000.0"},
                  {1, "E3DSetCameraDeg 180.0, -10.0"},
              }),
        Build(S::EmptyLineBefore,
              {
                  {1, "E3DPosForward #c#, 12"},
                  {1, "E3DRotateY #c#, rnd(10)-rnd(10)"},
              }),
        Build(S::EmptyLineBefore,
              {
                  {1, "mmload dir_cur+\"\\\\Bgm.mp3\", 1, 1"},
                  {1, "mmplay 1"},
              }),
        Build(S::EmptyLineBefore, {{1, "E3DLoadMQOFileAsGround  dir_cur+\"\\\\Ground.mqo\",1,ghsid(0)"}}),
        Build(S::EmptyLineBefore,
              {
                  {1, "foreach hsid"},
                  {2, "if ( hsid(cnt) == null ):continue"},
                  {2, "E3DChkConfGround hsid(cnt), ghsid(0), 1, 1000.0, -5000.0, result1, adjustx1, adjusty1, "
                      "adjustz1, nx1, ny1, nz1"},
                  {2, "if ( result1 != 0 ) : E3DSetPos hsid(cnt), adjustx1, adjusty1, adjustz1"},
                  {1, "loop"},
              }),
        Build(S::EmptyLineBefore,
              {
                  {1, "foreach hsid"},
                  {2, "if ( hsid(cnt) == null ):continue"},
                  {2, "E3DGetPos hsid(cnt),posX,posY,posZ"},
                  {2, "if ( posX < -5000 ) : posX = -4900 : E3DRotateY hsid(cnt), rnd(60)+150"},
                  {2, "if ( posX > 5000 ) : posX = 4900 : E3DRotateY hsid(cnt), rnd(60)+150"},
                  {2, "if ( posZ < -5000 ) : posZ = -4900 : E3DRotateY hsid(cnt), rnd(60)+150"},
                  {2, "if ( posZ > 5000 ) : posZ = 4900 : E3DRotateY hsid(cnt), rnd(60)+150"},
                  {2, "E3DSetPos hsid(cnt), posX, posY, posZ"},
                  {1, "loop"},
              }),
    };
    static_assert(std::tuple_size_v<decltype(texts)> == SnippetCatalogue::kTextCount, "one text per catalogue name");
    return texts;
}

int CountLines(const std::string& text)
{
    int count = 0;
    for (std::size_t at = text.find(kLineEnd); at != std::string::npos; at = text.find(kLineEnd, at + kLineEnd.size()))
        ++count;
    return count;
}

// Replaces every occurrence left to right; inserted text is never scanned again.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value)
{
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, from)) {
        result.append(text, from, at - from);
        result += value;
        from = at + placeholder.size();
    }
    result.append(text, from, std::string::npos);
    text = std::move(result);
}

} // namespace

namespace SnippetCatalogue {

const std::string& Text(int index)
{
    return Texts().at(static_cast<std::size_t>(index));
}

const std::string& Text(StepKinds::Text text)
{
    return Text(static_cast<int>(text));
}

int LineCount(StepKinds::Text text)
{
    // Blocks are measured on every replay: count each text once.
    static const std::array<int, kTextCount> counts = [] {
        std::array<int, kTextCount> lines{};
        for (int i = 0; i < kTextCount; ++i)
            lines[static_cast<std::size_t>(i)] = CountLines(Texts()[static_cast<std::size_t>(i)]);
        return lines;
    }();
    return text == StepKinds::Text::None ? 0 : counts.at(static_cast<std::size_t>(text));
}

std::string SnippetFor(std::int32_t kind, std::int32_t object)
{
    using StepKinds::Fill;
    const StepKinds::Row* row = StepKinds::RowOf(kind);
    if (row == nullptr || row->snippet.text == StepKinds::Text::None)
        return {};
    std::string text = Text(row->snippet.text);
    const std::string number = std::to_string(object);
    switch (row->snippet.fill) {
    case Fill::Nothing:
        break;
    case Fill::Object:
        ReplaceAll(text, "#c#", "hsid(" + number + ")");
        break;
    case Fill::ObjectAndFrame:
        ReplaceAll(text, "#c#", "hsid(" + number + ")");
        ReplaceAll(text, "#f#", "frameno" + number);
        break;
    case Fill::Ground:
        ReplaceAll(text, "#c#", "ghsid(0)");
        break;
    }
    return text;
}

} // namespace SnippetCatalogue

std::string ScriptModel::GetSnippet(bool removeCR) const
{
    if (m_history.empty())
        return {};
    std::string text = SnippetCatalogue::SnippetFor(LastStep().kind, m_currentObject);
    if (removeCR)
        std::erase(text, '\r');
    return text;
}

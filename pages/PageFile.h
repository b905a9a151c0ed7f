#pragma once

#include "model/ScriptModel.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What every tutorial page shares: the head and tail, the snippet blocks, the lines that
// recur across pages, and the writing of the file. Texts are UTF-8 here with "\n" line
// breaks; the file gets CP932 with CR LF.
namespace Pages {

inline constexpr std::string_view kPageHead =
    "<html>\n"
    "<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
    "<meta http-equiv=\"content-style-type\" content=\"text/css\" />\n"
    "<link href=\"./style.css\" rel=\"stylesheet\" type=\"text/css\" />\n"
    "</head>\n"
    "<body>\n";
inline constexpr std::string_view kPageTail =
    "\n"
    "</body>\n"
    "</html>\n";

inline constexpr std::string_view kBlankLine = "\n";

// Snippet blocks: red is code to paste at a red arrow, green replaces the line at a green one.
// The opening tag takes no line break, so the code starts on the tag's line.
inline constexpr std::string_view kRedBlockTag = "<pre>";
inline constexpr std::string_view kGreenBlockTag = "<pre class=\"green\">";
inline constexpr std::string_view kBlockEnd = "</pre>\n";

inline constexpr std::string_view kPasteLine =
    "<h3>この左画面でクリックすれば以下の赤字のスクリプトがコピーされるので、右プログラミング画面で赤矢印の右側へ貼り付けてください。</h3>\n";
inline constexpr std::string_view kRunLine = "<h3>実行ボタンを押してください。</h3>\n";
inline constexpr std::string_view kReplaceLine =
    "<h3>右プログラミング画面で緑矢印の行を置換(選択して貼り付け)します。</h3>\n";
inline constexpr std::string_view kRewriteLine = "<h3>右プログラミング画面で緑矢印の行を書き換えます。</h3>\n";
inline constexpr std::string_view kDeleteLine = "<h3>右プログラミング画面で青矢印の行を削除してください。</h3>\n";
inline constexpr std::string_view kDeleteRightLine =
    "<h3>右プログラミング画面で青矢印の右側を削除してください。</h3>\n";
inline constexpr std::string_view kHomeLine = "<h3><a href=\"index.html\">ホーム</a>へ戻ります。</h3>\n";

/// One piece of a page body: a text line, or code that is shown exactly as it stands.
class Piece {
public:
    /// A text line; every "%d" in it takes the page's number.
    Piece(const char* text) : m_text(text) {}
    /// A text line; every "%d" in it takes the page's number.
    Piece(std::string_view text) : m_text(text) {}
    /// A text line; every "%d" in it takes the page's number.
    Piece(std::string text) : m_text(std::move(text)) {}

    /// Text that no number is put into (code from the snippet catalogue).
    static Piece Verbatim(std::string text);

    /// The piece's text.
    const std::string& Text() const { return m_text; }
    /// Whether the text is kept exactly as it stands.
    bool IsVerbatim() const { return m_verbatim; }

private:
    std::string m_text;
    bool m_verbatim = false;
};

/// The lines of a page between its head and its tail.
class PageBody {
public:
    /// A body whose lines carry no number.
    PageBody(std::initializer_list<Piece> pieces);
    /// A body about one object: every "%d" of its text lines becomes the object number.
    PageBody(int number, std::initializer_list<Piece> pieces);

    /// Appends a piece after the others.
    void Add(const Piece& piece);
    /// The body's text so far, UTF-8 with "\n" line breaks.
    const std::string& Text() const { return m_text; }

private:
    std::optional<int> m_number;
    std::string m_text;
};

/// The format with every "%d" replaced by the number in decimal.
std::string Numbered(std::string_view format, int number);
/// The format with its first "%d" replaced by first and every later one by second.
std::string Numbered(std::string_view format, int first, int second);

/// The newest step's snippet in a red block: code to paste at the red arrow.
Piece RedBlock(const ScriptModel& model);
/// The newest step's snippet in a green block: code that replaces the lines at the green arrows.
Piece GreenBlock(const ScriptModel& model);

/// The whole page in UTF-8 with "\n" line breaks: head, body, tail.
std::string ComposePage(const PageBody& body);
/// The page text as the file holds it: CP932, every line break CR LF. False when a
/// character has no CP932 form.
bool EncodePage(std::string_view utf8, std::string& fileBytes);
/// Writes the page at targetPath, created or replaced whole. False when it cannot be written;
/// the page that was there, if any, then stays as it was.
bool WritePage(const std::string& targetPath, const PageBody& body);
/// Writes a page whose lines carry no number.
bool WritePage(const std::string& targetPath, std::initializer_list<Piece> pieces);
/// Writes a page about one object: every "%d" of its text lines becomes the object number.
bool WritePage(const std::string& targetPath, int number, std::initializer_list<Piece> pieces);

/// Decides whether a menu offers a link about one object.
using ObjectTest = bool (*)(const ScriptModel& model, int object);
/// A feature bit of an object slot, as the model reads it.
using ObjectFeature = bool (ScriptModel::*)(int object) const;

/// A menu link about one object and when the menu offers it.
struct ObjectLink {
    ObjectTest offered;
    std::string_view line;
};

/// The object slot exists.
inline bool Exists(const ScriptModel& model, int object)
{
    return model.ObjectExists(object);
}
/// The object slot exists and has the feature.
template <ObjectFeature Feature>
bool Has(const ScriptModel& model, int object)
{
    return model.ObjectExists(object) && (model.*Feature)(object);
}
/// The object slot exists and lacks the feature.
template <ObjectFeature Feature>
bool Lacks(const ScriptModel& model, int object)
{
    return model.ObjectExists(object) && !(model.*Feature)(object);
}

/// Adds, in table order, the links of the table that the model offers for the object.
void AddObjectLinks(const ScriptModel& model, PageBody& body, std::span<const ObjectLink> links, int object);
/// Adds the line once for every existing object slot, from 0 upwards, numbered with it.
void AddForEachObject(const ScriptModel& model, PageBody& body, std::string_view line);

} // namespace Pages

#include "pages/PageFile.h"

#include "platform/AtomicFile.h"
#include "platform/Encoding.h"
#include "platform/MessageFill.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Pages {

namespace {

// A page's step numbers go into its "%d" marks; a line that names one number in several
// places gives it once.
std::string FillNumbers(std::string_view format, std::initializer_list<int> numbers)
{
    std::vector<std::string> words;
    for (const int number : numbers)
        words.push_back(std::to_string(number));
    const std::vector<std::string_view> values(words.begin(), words.end());
    return MessageFill::Fill(format, values);
}

Piece SnippetBlock(const ScriptModel& model, std::string_view tag)
{
    // The CR-free form: its bare LFs become CR LF with every other line break of the page.
    std::string block(tag);
    block += model.GetSnippet(true);
    block += kBlockEnd;
    return Piece::Verbatim(std::move(block));
}

std::filesystem::path FilePath(const std::string& utf8)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

// The page is replaced whole or not at all: a page that cannot be written leaves the one that
// was there, never a cut one that would show as if it were whole.
bool WriteFileBytes(const std::string& targetPath, const std::string& bytes)
{
    return AtomicFile::Write(FilePath(targetPath), bytes) == AtomicFile::Failure::None;
}

} // namespace

Piece Piece::Verbatim(std::string text)
{
    Piece piece(std::move(text));
    piece.m_verbatim = true;
    return piece;
}

PageBody::PageBody(std::initializer_list<Piece> pieces)
{
    for (const Piece& piece : pieces)
        Add(piece);
}

PageBody::PageBody(int number, std::initializer_list<Piece> pieces) : m_number(number)
{
    for (const Piece& piece : pieces)
        Add(piece);
}

void PageBody::Add(const Piece& piece)
{
    if (m_number && !piece.IsVerbatim())
        m_text += Numbered(piece.Text(), *m_number);
    else
        m_text += piece.Text();
}

std::string Numbered(std::string_view format, int number)
{
    return FillNumbers(format, {number});
}

std::string Numbered(std::string_view format, int first, int second)
{
    return FillNumbers(format, {first, second});
}

Piece RedBlock(const ScriptModel& model)
{
    return SnippetBlock(model, kRedBlockTag);
}

Piece GreenBlock(const ScriptModel& model)
{
    return SnippetBlock(model, kGreenBlockTag);
}

std::string ComposePage(const PageBody& body)
{
    std::string page;
    page.reserve(kPageHead.size() + body.Text().size() + kPageTail.size());
    page += kPageHead;
    page += body.Text();
    page += kPageTail;
    return page;
}

bool EncodePage(std::string_view utf8, std::string& fileBytes)
{
    // Every line break becomes exactly one CR LF: a CR already in front of an LF is dropped
    // first, and so is a stray CR, which a browser would take for a line break of its own.
    std::string lines;
    lines.reserve(utf8.size() + utf8.size() / 16);
    for (const char c : utf8) {
        if (c == '\r')
            continue;
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return Encoding::Utf8ToCp932(lines, fileBytes);
}

bool WritePage(const std::string& targetPath, const PageBody& body)
{
    std::string bytes;
    if (!EncodePage(ComposePage(body), bytes))
        return false;
    return WriteFileBytes(targetPath, bytes);
}

bool WritePage(const std::string& targetPath, std::initializer_list<Piece> pieces)
{
    return WritePage(targetPath, PageBody(pieces));
}

bool WritePage(const std::string& targetPath, int number, std::initializer_list<Piece> pieces)
{
    return WritePage(targetPath, PageBody(number, pieces));
}

void AddObjectLinks(const ScriptModel& model, PageBody& body, std::span<const ObjectLink> links, int object)
{
    for (const ObjectLink& link : links) {
        if (link.offered(model, object))
            body.Add(Numbered(link.line, object));
    }
}

void AddForEachObject(const ScriptModel& model, PageBody& body, std::string_view line)
{
    for (int object = 0; object < model.ObjectCount(); ++object) {
        if (model.ObjectExists(object))
            body.Add(Numbered(line, object));
    }
}

} // namespace Pages

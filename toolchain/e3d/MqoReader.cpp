#include "MqoReader.h"

#include "Geometry.h"

#include "AssetFile.h"
#include "DecimalText.h"
#include "E3DMessages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace e3d {

namespace {

constexpr std::int64_t kMaxFileSize = 64 * 1024 * 1024;
constexpr hsp::Rgb kNoMaterialColour = 0xFFC8C8C8;

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

bool ToDouble(const std::string& s, double& value)
{
    return DecimalText::Read(s, value);
}

bool ToInt(const std::string& s, long long& value)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

// "name(a b c) other(d)" after the given index, as a map of lower-case names to values.
std::map<std::string, std::vector<std::string>> Attributes(const std::vector<std::string>& words,
                                                           std::size_t from)
{
    std::map<std::string, std::vector<std::string>> attributes;
    std::size_t i = from;
    while (i < words.size()) {
        if (i + 1 < words.size() && words[i + 1] == "(") {
            std::vector<std::string> values;
            std::size_t j = i + 2;
            while (j < words.size() && words[j] != ")") {
                values.push_back(words[j]);
                ++j;
            }
            attributes[Lower(words[i])] = std::move(values);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return attributes;
}

int Channel(double v)
{
    return hsp::ClampToInt(std::round(v * 255.0), 0, 255);
}

} // namespace

bool MqoReader::ReadFile(const std::string& path, double scale, Mesh& mesh, std::string& error)
{
    std::string bytes;
    std::string name;
    if (!ReadAssetFile(path, kMaxFileSize, Messages::kModelTooLarge, bytes, name, error)) {
        return false;
    }
    return Parse(bytes, name, scale, mesh, error);
}

bool MqoReader::Parse(std::string_view text, const std::string& name, double scale, Mesh& mesh,
                      std::string& error)
{
    if (!std::isfinite(scale) || scale <= 0) {
        error = Messages::Fill(Messages::kInFile, {name, Messages::kBadScale});
        return false;
    }
    MqoReader reader(text, name, scale);
    Mesh result;
    if (!reader.Run(result)) {
        error = reader.m_error;
        return false;
    }
    mesh = std::move(result);
    return true;
}

MqoReader::MqoReader(std::string_view text, std::string name, double scale)
    : m_name(std::move(name)), m_scale(scale)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        m_lines.push_back(line);
        start = end + 1;
    }
}

bool MqoReader::Fail(std::string_view message)
{
    m_error = Messages::Fill(Messages::kInFileAtLine, {m_name, std::to_string(m_line), message});
    return false;
}

MqoReader::Tokens MqoReader::Tokenize(std::string_view line)
{
    Tokens tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? line.size() : close;
            tokens.push_back({std::string(line.substr(i + 1, end - i - 1)), true});
            i = end + 1;
        } else if (c == '(' || c == ')' || c == '{' || c == '}') {
            tokens.push_back({std::string(1, c), false});
            ++i;
        } else {
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '(' &&
                   line[end] != ')' && line[end] != '{' && line[end] != '}' && line[end] != '"') {
                ++end;
            }
            tokens.push_back({std::string(line.substr(i, end - i)), false});
            i = end;
        }
    }
    return tokens;
}

bool MqoReader::NextLine(Tokens& tokens)
{
    while (m_line < m_lines.size()) {
        tokens = Tokenize(m_lines[m_line]);
        ++m_line;
        if (!tokens.empty()) {
            return true;
        }
    }
    return false;
}

bool MqoReader::ReadHeader()
{
    if (m_lines.empty() || m_lines[0] != "Metasequoia Document") {
        m_line = 1;
        return Fail(Messages::kNotMqo);
    }
    m_line = 2;
    const Tokens format = m_lines.size() > 1 ? Tokenize(m_lines[1]) : Tokens{};
    if (format.size() != 4 || Lower(format[0].text) != "format" || Lower(format[2].text) != "ver") {
        return Fail(Messages::kBadFormatLine);
    }
    if (Lower(format[1].text) != "text") {
        return Fail(Messages::kNotText);
    }
    double version = 0;
    if (!ToDouble(format[3].text, version) || version < 1.0 || version >= 2.0) {
        return Fail(Messages::kBadVersion);
    }
    return true;
}

bool MqoReader::Run(Mesh& mesh)
{
    if (!ReadHeader()) {
        return false;
    }
    Tokens tokens;
    while (NextLine(tokens)) {
        const std::string keyword = Lower(tokens.front().text);
        const bool opensChunk = tokens.back().text == "{" && !tokens.back().quoted;
        if (keyword == "eof") {
            break;
        }
        if (keyword == "}") {
            return Fail(Messages::kStrayBrace);
        }
        if (keyword == "material" && opensChunk) {
            if (!ReadMaterials(tokens)) {
                return false;
            }
        } else if (keyword == "object" && opensChunk) {
            if (!ReadObject(tokens, mesh)) {
                return false;
            }
        } else if (opensChunk) {
            if (!SkipChunk()) {
                return false;
            }
        }
    }
    if (mesh.TriangleCount() == 0) {
        m_line = m_lines.size();
        return Fail(Messages::kNoFaces);
    }
    ResolveColours(mesh);
    mesh.ComputeBounds();
    return true;
}

bool MqoReader::SkipChunk()
{
    int depth = 1;
    Tokens tokens;
    while (depth > 0) {
        if (!NextLine(tokens)) {
            return Fail(Messages::kEndOfFile);
        }
        if (tokens.front().text == "}" && !tokens.front().quoted) {
            --depth;
        } else if (tokens.back().text == "{" && !tokens.back().quoted) {
            ++depth;
        }
    }
    return true;
}

bool MqoReader::ReadMaterials(const Tokens& head)
{
    long long count = 0;
    if (head.size() != 3 || !ToInt(head[1].text, count) || count < 0) {
        return Fail(Messages::kBadCount);
    }
    Tokens tokens;
    for (long long i = 0; i < count; ++i) {
        if (!NextLine(tokens)) {
            return Fail(Messages::kEndOfFile);
        }
        if (tokens.front().text == "}" && !tokens.front().quoted) {
            return Fail(Messages::kEarlyEnd);
        }
        if (!tokens.front().quoted) {
            return Fail(Messages::kBadMaterial);
        }
        std::vector<std::string> words;
        for (const Token& token : tokens) {
            words.push_back(token.text);
        }
        const auto attributes = Attributes(words, 1);
        hsp::Rgb colour = 0xFFFFFFFF;
        if (const auto col = attributes.find("col"); col != attributes.end()) {
            double rgba[4] = {};
            if (col->second.size() != 4) {
                return Fail(Messages::kBadColour);
            }
            for (std::size_t c = 0; c < 4; ++c) {
                if (!ToDouble(col->second[c], rgba[c])) {
                    return Fail(Messages::kBadColour);
                }
            }
            colour = hsp::MakeRgb(Channel(rgba[0]), Channel(rgba[1]), Channel(rgba[2]));
        }
        m_materialColours.push_back(colour);
    }
    if (!NextLine(tokens)) {
        return Fail(Messages::kEndOfFile);
    }
    if (tokens.front().text != "}") {
        return Fail(Messages::kMissingEnd);
    }
    return true;
}

bool MqoReader::ReadObject(const Tokens& head, Mesh& mesh)
{
    if (head.size() != 3 || !head[1].quoted) {
        return Fail(Messages::kBadObject);
    }
    Mesh::Part part;
    part.name = head[1].text;
    std::vector<int> materials;
    Tokens tokens;
    for (;;) {
        if (!NextLine(tokens)) {
            return Fail(Messages::kEndOfFile);
        }
        const std::string keyword = Lower(tokens.front().text);
        const bool opensChunk = tokens.back().text == "{" && !tokens.back().quoted;
        if (keyword == "}") {
            break;
        }
        if (keyword == "visible" && tokens.size() == 2) {
            long long visible = 0;
            part.visible = !ToInt(tokens[1].text, visible) || visible != 0;
        } else if (keyword == "bvertex") {
            return Fail(Messages::kBinary);
        } else if (keyword == "vertex" && opensChunk) {
            if (!ReadVertices(tokens, part)) {
                return false;
            }
        } else if (keyword == "face" && opensChunk) {
            if (!ReadFaces(tokens, part, materials)) {
                return false;
            }
        } else if (opensChunk) {
            if (!SkipChunk()) {
                return false;
            }
        }
    }
    mesh.parts.push_back(std::move(part));
    m_triangleMaterials.push_back(std::move(materials));
    return true;
}

bool MqoReader::ReadVertices(const Tokens& head, Mesh::Part& part)
{
    long long count = 0;
    if (head.size() != 3 || !ToInt(head[1].text, count) || count < 0) {
        return Fail(Messages::kBadCount);
    }
    part.vertices.clear();
    part.vertices.reserve(static_cast<std::size_t>(std::min<long long>(count, static_cast<long long>(m_lines.size()))));
    Tokens tokens;
    for (long long i = 0; i < count; ++i) {
        if (!NextLine(tokens)) {
            return Fail(Messages::kEndOfFile);
        }
        if (tokens.front().text == "}") {
            return Fail(Messages::kEarlyEnd);
        }
        Vec3 p;
        if (tokens.size() != 3 || !ToDouble(tokens[0].text, p.x) || !ToDouble(tokens[1].text, p.y) ||
            !ToDouble(tokens[2].text, p.z)) {
            return Fail(Messages::kBadVertex);
        }
        p *= m_scale;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return Fail(Messages::kBadVertex);
        }
        part.vertices.push_back(p);
    }
    if (!NextLine(tokens)) {
        return Fail(Messages::kEndOfFile);
    }
    if (tokens.front().text != "}") {
        return Fail(Messages::kMissingEnd);
    }
    return true;
}

bool MqoReader::ReadFaces(const Tokens& head, Mesh::Part& part, std::vector<int>& materials)
{
    long long count = 0;
    if (head.size() != 3 || !ToInt(head[1].text, count) || count < 0) {
        return Fail(Messages::kBadCount);
    }
    Tokens tokens;
    for (long long i = 0; i < count; ++i) {
        if (!NextLine(tokens)) {
            return Fail(Messages::kEndOfFile);
        }
        if (tokens.front().text == "}") {
            return Fail(Messages::kEarlyEnd);
        }
        std::vector<std::string> words;
        for (const Token& token : tokens) {
            words.push_back(token.text);
        }
        long long corners = 0;
        if (!ToInt(words[0], corners) || corners < 1) {
            return Fail(Messages::kBadFace);
        }
        const auto attributes = Attributes(words, 1);
        const auto v = attributes.find("v");
        if (v == attributes.end() || static_cast<long long>(v->second.size()) != corners) {
            return Fail(Messages::kBadFace);
        }
        std::vector<int> indices;
        for (const std::string& word : v->second) {
            long long index = 0;
            if (!ToInt(word, index)) {
                return Fail(Messages::kBadFace);
            }
            if (index < 0 || index >= static_cast<long long>(part.vertices.size())) {
                return Fail(Messages::kBadIndex);
            }
            indices.push_back(static_cast<int>(index));
        }
        int material = -1;
        if (const auto m = attributes.find("m"); m != attributes.end()) {
            long long index = 0;
            if (m->second.size() != 1 || !ToInt(m->second[0], index)) {
                return Fail(Messages::kBadMaterialIndex);
            }
            material = index < 0 || index > 1'000'000 ? -1 : static_cast<int>(index);
        }
        // Points and edges are modelling aids with nothing to draw; polygons become a fan
        // that keeps the file's winding.
        for (std::size_t c = 2; c < indices.size(); ++c) {
            part.triangles.push_back({{indices[0], indices[c - 1], indices[c]}, 0});
            materials.push_back(material);
        }
    }
    if (!NextLine(tokens)) {
        return Fail(Messages::kEndOfFile);
    }
    if (tokens.front().text != "}") {
        return Fail(Messages::kMissingEnd);
    }
    return true;
}

void MqoReader::ResolveColours(Mesh& mesh) const
{
    for (std::size_t p = 0; p < mesh.parts.size(); ++p) {
        auto& triangles = mesh.parts[p].triangles;
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            const int material = m_triangleMaterials[p][t];
            triangles[t].colour = material >= 0 && material < static_cast<int>(m_materialColours.size())
                                      ? m_materialColours[static_cast<std::size_t>(material)]
                                      : kNoMaterialColour;
        }
    }
}

} // namespace e3d

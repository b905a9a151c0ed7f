#pragma once

#include "Mesh.h"

#include <string>
#include <string_view>
#include <vector>

namespace e3d {

/// Reads the Metasequoia text format (.mqo, and the same under the name .sig) into a
/// Mesh: the Object chunks' vertices and faces and the Material chunk's colours.
/// Everything else in the file is skipped.
class MqoReader {
public:
    /// Reads the file at path with every coordinate multiplied by scale. False, with a
    /// message that names the file (and the line), when it is missing or malformed.
    static bool ReadFile(const std::string& path, double scale, Mesh& mesh, std::string& error);
    /// Parses the text of a file; name stands for the file in messages.
    static bool Parse(std::string_view text, const std::string& name, double scale, Mesh& mesh,
                      std::string& error);

private:
    struct Token {
        std::string text;
        bool quoted = false;
    };
    using Tokens = std::vector<Token>;

    MqoReader(std::string_view text, std::string name, double scale);

    bool Run(Mesh& mesh);
    bool ReadHeader();
    bool ReadMaterials(const Tokens& head);
    bool ReadObject(const Tokens& head, Mesh& mesh);
    bool ReadVertices(const Tokens& head, Mesh::Part& part);
    bool ReadFaces(const Tokens& head, Mesh::Part& part, std::vector<int>& materials);
    bool SkipChunk();
    bool NextLine(Tokens& tokens);
    bool Fail(std::string_view message);
    void ResolveColours(Mesh& mesh) const;

    static Tokens Tokenize(std::string_view line);

    std::vector<std::string_view> m_lines;
    std::size_t m_line = 0;
    std::string m_name;
    double m_scale = 1;
    std::string m_error;
    std::vector<hsp::Rgb> m_materialColours;
    std::vector<std::vector<int>> m_triangleMaterials;
};

} // namespace e3d

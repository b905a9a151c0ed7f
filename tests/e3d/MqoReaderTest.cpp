#include "MqoReader.h"
#include "TestPaths.h"
#include "support/TestRowName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace e3d {
namespace {

using test::AssetFile;
using test::DataFile;

TEST(MqoReader, ReadsObjectsFacesAndMaterialColours)
{
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(MqoReader::ReadFile(DataFile("tiny.mqo"), 1.0, mesh, error)) << error;

    ASSERT_EQ(mesh.parts.size(), 3u);
    EXPECT_EQ(mesh.parts[0].name, "box");
    EXPECT_EQ(mesh.parts[1].name, "Fan");
    EXPECT_EQ(mesh.FindPart("fan"), 1);
    EXPECT_EQ(mesh.FindPart("nothing"), -1);

    // The quad becomes two triangles; the two-corner edge draws nothing.
    const Mesh::Part& box = mesh.parts[0];
    ASSERT_EQ(box.triangles.size(), 2u);
    EXPECT_EQ(box.triangles[0].v, (std::array<int, 3>{0, 3, 2}));
    EXPECT_EQ(box.triangles[1].v, (std::array<int, 3>{0, 2, 1}));
    EXPECT_EQ(box.triangles[0].colour, hsp::MakeRgb(255, 0, 0));

    // The pentagon is a fan of three triangles in the file's winding, coloured by M(1).
    const Mesh::Part& fan = mesh.parts[1];
    ASSERT_EQ(fan.triangles.size(), 3u);
    EXPECT_EQ(fan.triangles[2].v, (std::array<int, 3>{0, 2, 1}));
    EXPECT_EQ(fan.triangles[0].colour, hsp::MakeRgb(0, 0, 255));

    // A face without a material still gets a colour; a hidden object is kept but marked.
    EXPECT_FALSE(mesh.parts[2].visible);
    EXPECT_EQ(mesh.parts[2].triangles[0].colour >> 24, 255u);
}

TEST(MqoReader, BoundsCoverVisiblePartsOnly)
{
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(MqoReader::ReadFile(DataFile("tiny.mqo"), 1.0, mesh, error)) << error;
    EXPECT_DOUBLE_EQ(mesh.boundsMin.x, -10);
    EXPECT_DOUBLE_EQ(mesh.boundsMax.x, 10);
    EXPECT_DOUBLE_EQ(mesh.boundsMax.y, 20);
    EXPECT_DOUBLE_EQ(mesh.boundsMin.z, -5);
    EXPECT_DOUBLE_EQ(mesh.boundsMax.z, 0);
    EXPECT_DOUBLE_EQ(mesh.parts[2].boundsMin.x, 100);
}

TEST(MqoReader, ScaleMultipliesCoordinates)
{
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(MqoReader::ReadFile(DataFile("tiny.mqo"), 2.5, mesh, error)) << error;
    EXPECT_DOUBLE_EQ(mesh.parts[0].vertices[2].x, 25);
    EXPECT_DOUBLE_EQ(mesh.boundsMax.y, 50);
}

TEST(MqoReader, MissingFileNamesThePath)
{
    Mesh mesh;
    std::string error;
    EXPECT_FALSE(MqoReader::ReadFile(DataFile("no-such-model.mqo"), 1.0, mesh, error));
    EXPECT_EQ(error, "ファイル「" + DataFile("no-such-model.mqo") + "」が見つかりません");
}

TEST(MqoReader, BadVertexIndexInFileIsRefusedWithItsLine)
{
    Mesh mesh;
    std::string error;
    EXPECT_FALSE(MqoReader::ReadFile(DataFile("broken.mqo"), 1.0, mesh, error));
    EXPECT_EQ(error, "ファイル「broken.mqo」の 10 行目 : 面が、オブジェクトにない頂点を使っています");
}

struct MalformedCase {
    const char* name;
    std::string text;
    const char* message;

    friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }
};

// A file of the two header lines and then the given chunks.
std::string Body(const char* chunks)
{
    return std::string("Metasequoia Document\r\nFormat Text Ver 1.0\r\n") + chunks;
}

class MqoReaderMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MqoReaderMalformed, IsRefusedWithAMessage)
{
    const MalformedCase& c = GetParam();
    Mesh mesh;
    mesh.parts.resize(1);
    std::string error;
    EXPECT_FALSE(MqoReader::Parse(c.text, "case.mqo", 1.0, mesh, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.rfind("ファイル「case.mqo」", 0), 0u) << error;
    // A refused file leaves the mesh as it was.
    EXPECT_EQ(mesh.parts.size(), 1u);
}

constexpr const char* kTriangle = "vertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, MqoReaderMalformed,
    ::testing::Values(
        MalformedCase{"empty", "", "1 行目 : Metasequoia のファイルではありません（1 行目は「Metasequoia Document」です）"},
        MalformedCase{"other text", "hello\nworld\n", "1 行目 : Metasequoia のファイルではありません"},
        MalformedCase{"compressed", "Metasequoia Document\nFormat Compress Ver 1.0\n",
                      "2 行目 : Metasequoia のテキスト形式のファイルしか読めません"},
        MalformedCase{"future version", "Metasequoia Document\nFormat Text Ver 2.0\n", "2 行目 : この版の形式には対応していません"},
        MalformedCase{"no faces", Body("Object \"a\" {\nvertex 1 {\n0 0 0\n}\n}\nEof\n"), "モデルに面がひとつもありません"},
        MalformedCase{"stray brace", Body("}\n"), "3 行目 : 開いていないチャンクを「}」で閉じています"},
        MalformedCase{"object without name", Body("Object a {\n}\n"),
                      "3 行目 : Object のチャンクは「Object \"名前\" {」の形で書いてください"},
        MalformedCase{"vertex count too big", Body("Object \"a\" {\nvertex 4 {\n0 0 0\n}\n}\n"),
                      "チャンクが、書かれた数より早く終わっています"},
        MalformedCase{"vertex count too small", Body("Object \"a\" {\nvertex 1 {\n0 0 0\n1 1 1\n}\n}\n"),
                      "チャンクが、数のとおりの所で「}」で閉じられていません"},
        MalformedCase{"vertex not a number", Body("Object \"a\" {\nvertex 1 {\n0 x 0\n}\n}\n"), "頂点の行には数を 3 つ書いてください"},
        MalformedCase{"vertex not finite", Body("Object \"a\" {\nvertex 1 {\n0 nan 0\n}\n}\n"), "頂点の行には数を 3 つ書いてください"},
        MalformedCase{"vertex count not a number", Body("Object \"a\" {\nvertex many {\n}\n}\n"),
                      "チャンクの数は整数で書き、その後に「{」を書いてください"},
        MalformedCase{"face index out of range",
                      Body("Object \"a\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n3 V(0 1 3)\n}\n}\n"),
                      "面が、オブジェクトにない頂点を使っています"},
        MalformedCase{"face before vertices", Body("Object \"a\" {\nface 1 {\n3 V(0 1 2)\n}\n}\n"),
                      "面が、オブジェクトにない頂点を使っています"},
        MalformedCase{"face corner count wrong",
                      Body("Object \"a\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n4 V(0 1 2)\n}\n}\n"),
                      "面の行には角の数と、その数だけの頂点番号を V( ) に書いてください"},
        MalformedCase{"negative face index",
                      Body("Object \"a\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\nface 1 {\n3 V(0 -1 2)\n}\n}\n"),
                      "面が、オブジェクトにない頂点を使っています"},
        MalformedCase{"binary vertices", Body("Object \"a\" {\nBVertex 1 {\nVector 1 [12]\n}\n}\n"),
                      "バイナリの頂点データには対応していません"},
        MalformedCase{"file ends in object", Body("Object \"a\" {\nvertex 3 {\n0 0 0\n1 0 0\n0 1 0\n}\n"),
                      "チャンクの途中でファイルが終わっています"},
        MalformedCase{"file ends in skipped chunk", Body("Scene {\npos 0 0 0\n"), "チャンクの途中でファイルが終わっています"},
        MalformedCase{"material colour short", Body("Material 1 {\n\"m\" col(1 1)\n}\n"), "4 行目 : col( ) には数を 4 つ書いてください"},
        MalformedCase{"material without name", Body("Material 1 {\nm col(1 1 1 1)\n}\n"),
                      "4 行目 : 材質の行は、名前を「\"」で囲んで始めてください"},
        MalformedCase{"fewer materials", Body("Material 2 {\n\"m\" col(1 1 1 1)\n}\n"), "チャンクが、書かれた数より早く終わっています"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
        return TestRowName(info.param.name);
    });

TEST(MqoReader, AcceptsLineFeedsAndAMissingEof)
{
    const std::string text = std::string("Metasequoia Document\nFormat Text Ver 1.1\nObject \"a\" {\n") + kTriangle +
                             "face 1 {\n3 V(0 1 2)\n}\n}\n";
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(MqoReader::Parse(text, "lf.mqo", 1.0, mesh, error)) << error;
    EXPECT_EQ(mesh.TriangleCount(), 1u);
}

TEST(MqoReader, RefusesABadScale)
{
    Mesh mesh;
    std::string error;
    EXPECT_FALSE(MqoReader::ReadFile(DataFile("tiny.mqo"), 0.0, mesh, error));
    EXPECT_EQ(error, "ファイル「tiny.mqo」 : 倍率は正の数にしてください");
}

TEST(MqoReader, SampleFigureHasItsPartsAndSize)
{
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(MqoReader::ReadFile(AssetFile("Jersey.sig"), 1.0, mesh, error)) << error;
    for (const char* part : {"body", "head", "arm_l", "arm_r", "leg_l", "leg_r"}) {
        EXPECT_GE(mesh.FindPart(part), 0) << part;
    }
    EXPECT_GT(mesh.TriangleCount(), 300u);
    EXPECT_LT(mesh.TriangleCount(), 1500u);
    const double height = mesh.boundsMax.y - mesh.boundsMin.y;
    EXPECT_GE(height, 150);
    EXPECT_LE(height, 200);
    EXPECT_NEAR(mesh.boundsMin.y, 0, 1e-9);
}

TEST(MqoReader, SampleGroundIsWiderThanTheMovingRange)
{
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(MqoReader::ReadFile(AssetFile("Ground.mqo"), 1.0, mesh, error)) << error;
    EXPECT_LE(mesh.boundsMin.x, -5500);
    EXPECT_GE(mesh.boundsMax.x, 5500);
    EXPECT_LE(mesh.boundsMin.z, -5500);
    EXPECT_GE(mesh.boundsMax.z, 5500);
    // Hills, but gentle ones.
    EXPECT_GT(mesh.boundsMax.y, 100);
    EXPECT_LT(mesh.boundsMax.y, 1000);
}

} // namespace
} // namespace e3d

// Distortion meshes: grid layout from the texture rectangle, displacements against each reference,
// off-grid positions, copies, and a one-cell mesh drawn like a sprite.
#include "objects_fixture.h"

namespace orb::test {
namespace {

using MeshTest = ObjectsTest;

TEST_F(MeshTest, DisplacementsAgainstEachReference)
{
    orbMesh* m = Mesh_Create(5, 5);
    ASSERT_NE(m, nullptr);
    // A new mesh starts with this blend mode.
    EXPECT_EQ(m->GetBlendMode(), BLEND_DEPTH_WRITE);
    m->SetTextureRect(0, 0, 100, 100);
    float dx, dy;
    // A 100 x 100 rectangle on a 5 x 5 grid puts nodes 25 apart, so node (4, 4) is at 100, 100
    // from the top-left.
    m->GetDisplacement(4, 4, &dx, &dy, ORB_DISP_TOPLEFT);
    EXPECT_FLOAT_EQ(dx, 100);
    EXPECT_FLOAT_EQ(dy, 100);

    m->SetDisplacement(2, 2, 3, -4, ORB_DISP_NODE);
    const struct {
        int ref;
        float dx, dy;
    } reads[] = {{ORB_DISP_NODE, 3, -4}, {ORB_DISP_TOPLEFT, 53, 46}, {ORB_DISP_CENTER, 3, -4}, {7, 53, 46}};
    for (const auto& r : reads) {
        m->GetDisplacement(2, 2, &dx, &dy, r.ref);
        EXPECT_FLOAT_EQ(dx, r.dx) << "ref " << r.ref;
        EXPECT_FLOAT_EQ(dy, r.dy) << "ref " << r.ref;
    }
    // A displacement of 1, 2 against the centre 50, 50 puts node (0, 0) at 51, 52.
    m->SetDisplacement(0, 0, 1, 2, ORB_DISP_CENTER);
    m->GetDisplacement(0, 0, &dx, &dy, ORB_DISP_TOPLEFT);
    EXPECT_FLOAT_EQ(dx, 51);
    EXPECT_FLOAT_EQ(dy, 52);

    m->SetTextureRect(0, 0, 100, 100);
    m->GetDisplacement(2, 2, &dx, &dy, ORB_DISP_NODE);
    EXPECT_FLOAT_EQ(dx, 0) << "a new rectangle puts every vertex back on the grid";
    EXPECT_FLOAT_EQ(dy, 0);
    m->Release();
}

TEST_F(MeshTest, OffGridPositionsAreIgnored)
{
    orbMesh* m = Mesh_Create(5, 3);
    // Column 10 is outside 5 columns, and row 3 outside 3 rows; writes there are dropped, and
    // reads give 0 colour and 0 z.
    m->SetColor(10, 0, 0xFF123456);
    m->SetColor(1, 2, 0xFF00FF00);
    m->SetZ(-1, 0, 0.1f);
    EXPECT_EQ(m->GetColor(10, 0), 0u);
    EXPECT_EQ(m->GetColor(1, 2), 0xFF00FF00u);
    EXPECT_EQ(m->GetColor(0, 3), 0u);
    // An untouched node's z is 0.5.
    EXPECT_FLOAT_EQ(m->GetZ(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(m->GetZ(-1, 0), 0.0f);
    EXPECT_EQ(m->GetCols(), 5);
    EXPECT_EQ(m->GetRows(), 3);
    // Sets colour and z on every node.
    m->Clear(0xFF0000FF, 0.25f);
    EXPECT_EQ(m->GetColor(1, 2), 0xFF0000FFu);
    m->Release();
}

TEST_F(MeshTest, OneCellDrawsLikeASpriteAndThinMeshesDrawNothing)
{
    orbTexture* tex = PatternTexture(8, 8);
    orbMesh* m = Mesh_Create(2, 2);
    m->SetTexture(tex);
    // SetTexture takes a second reference to the texture.
    EXPECT_EQ(tex->refCount, 2);
    float w, h, x, y;
    m->GetTextureRect(&x, &y, &w, &h);
    // Without a rectangle set, the mesh uses the whole texture.
    EXPECT_FLOAT_EQ(w, 8);
    Frame([&] { m->Render(30, 40); });
    EXPECT_EQ(Device().LastFrameStats().drawCalls, 1u);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Rgb(Pixel(30 + i, 40 + j)), Rgb(Texel(i, j))) << i << "," << j;
    }

    // One column or one row forms no cell, so nothing is drawn.
    for (auto [cols, rows] : {std::pair{1, 4}, std::pair{4, 1}}) {
        orbMesh* thin = Mesh_Create(cols, rows);
        thin->SetTexture(tex);
        Frame([&] { thin->Render(0, 0); });
        EXPECT_EQ(Device().LastFrameStats().drawCalls, 0u) << cols << "x" << rows;
        thin->Release();
    }
    m->Release();
    tex->Release();
}

TEST_F(MeshTest, DisplacedVertexMovesThePicture)
{
    orbTexture* tex = Texture_Create(16, 16);
    tex->FillColor(0xFFFFFFFF);
    orbMesh* m = Mesh_Create(3, 3);
    m->SetTexture(tex);
    m->SetColor(2, 2, 0xFFFF0000);
    // Nodes of a 16-pixel rectangle on a 3 x 3 grid are 8 apart; the bottom row moves from y 26 to
    // 38 when drawn at 10, so y 35 is covered and y 40 is not.
    for (int c = 0; c < 3; ++c) m->SetDisplacement(c, 2, 0, 12, ORB_DISP_NODE);  // bottom row 12 px lower
    orbMesh* copy = m->Clone();
    // The clone takes a third reference to the texture.
    EXPECT_EQ(tex->refCount, 3);
    Frame([&] { copy->Render(10, 10); });
    EXPECT_EQ(Device().LastFrameStats().drawCalls, 1u) << "four cells, one draw";
    EXPECT_NE(Rgb(Pixel(12, 35)), 0u) << "the stretched lower cells reach further down";
    EXPECT_EQ(Rgb(Pixel(12, 40)), 0u);
    EXPECT_EQ(copy->GetColor(2, 2), 0xFFFF0000u);
    copy->Release();
    m->Release();
    tex->Release();
}

}  // namespace
}  // namespace orb::test

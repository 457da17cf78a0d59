// Distortion meshes: a grid of vertices over a texture rectangle, displaced per vertex relative to
// its node, the top-left corner or the centre, and drawn cell by cell through the batch renderer.
#include "core/export_guard.h"
#include "graphics/render_device.h"
#include "objects/object_refs.h"

#include <orbanix/graph.h>
#include <orbanix/mesh.h>
#include <orbanix/texture.h>

#include <new>
#include <stdexcept>
#include <vector>
#include "core/log.h"

namespace orb {

namespace {

// Colour each vertex gets at allocation: all four channels at full.
constexpr unsigned kWhite = 0xFFFFFFFF;
constexpr float kDefaultZ = 0.5f;

}  // namespace

class orbMeshImp final : public orbMesh {
public:
    // Only the grid size is stored here; Allocate must succeed before any vertex is touched, as
    // Mesh_Create does.
    orbMeshImp(int cols, int rows) : rows_(rows), cols_(cols)
    {
        quad_ = orbQuad{};
        // Vertices and the quad start untextured, with this blend mode until SetBlendMode changes
        // it.
        quad_.blend = BLEND_DEPTH_WRITE;
    }
    ~orbMeshImp() override
    {
        DropRef(shader_);
        DropRef(quad_.tex);
    }

    /// Allocates the grid at its creation values; false when it cannot be had.
    bool Allocate()
    {
        // Negative sizes are refused, but zero is accepted and gives an empty grid that Render
        // draws nothing from.
        if (rows_ < 0 || cols_ < 0) return false;
        try {
            // The product is taken in size_t so a large grid cannot overflow int; a grid too large
            // for the vector ends in length_error or bad_alloc, both turned into false.
            vertices_.assign(size_t(rows_) * size_t(cols_), orbVertex{0, 0, kDefaultZ, kWhite, 0, 0});
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }

    void Copy(orbMesh* src) override;
    orbMesh* Clone() override;
    void Render(float x, float y) override;
    void Clear(unsigned int color, float z) override;
    void SetTexture(orbTexture* tex) override;
    void SetTextureRect(float x, float y, float w, float h) override;
    void SetBlendMode(int blend) override { quad_.blend = blend; }
    void SetTextureFilter(bool on) override { quad_.filter = on; }
    void SetZ(int col, int row, float z) override
    {
        if (orbVertex* v = Vertex(col, row)) v->z = z;
    }
    void SetColor(int col, int row, unsigned int color) override
    {
        if (orbVertex* v = Vertex(col, row)) v->col = color;
    }
    void SetDisplacement(int col, int row, float dx, float dy, int ref) override;
    void SetShader(orbShader* shader) override { HoldRef(shader_, shader); }
    orbTexture* GetTexture() override { return quad_.tex; }
    void GetTextureRect(float* x, float* y, float* w, float* h) override
    {
        if (x) *x = texX_;
        if (y) *y = texY_;
        if (w) *w = texW_;
        if (h) *h = texH_;
    }
    int GetBlendMode() override { return quad_.blend; }
    bool GetTextureFilter() override { return quad_.filter; }
    float GetZ(int col, int row) override
    {
        const orbVertex* v = Vertex(col, row);
        return v ? v->z : 0.0f;
    }
    unsigned int GetColor(int col, int row) override
    {
        const orbVertex* v = Vertex(col, row);
        return v ? v->col : 0;
    }
    void GetDisplacement(int col, int row, float* dx, float* dy, int ref) override;
    orbShader* GetShader() override { return shader_; }
    int GetRows() override { return rows_; }
    int GetCols() override { return cols_; }

private:
    // Vertex (col, row), or null off the grid (negative positions included).
    orbVertex* Vertex(int col, int row)
    {
        // Every per-vertex accessor goes through this check, so positions off the grid are ignored
        // by setters and read as 0 by getters.
        if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return nullptr;
        return &vertices_[size_t(row) * size_t(cols_) + size_t(col)];
    }
    // The point displacements of `ref` are measured from.
    void Reference(int col, int row, int ref, float* x, float* y) const
    {
        // NODE measures from the vertex's own undisplaced grid position and CENTER from the middle
        // of the grid, e.g. (10, 10) for 3 by 3 vertices 10 apart; any other value measures from
        // the top-left corner (0, 0).
        if (ref == ORB_DISP_NODE) {
            *x = float(col) * cellWidth_, *y = float(row) * cellHeight_;
        } else if (ref == ORB_DISP_CENTER) {
            *x = float(cols_ - 1) * cellWidth_ * 0.5f, *y = float(rows_ - 1) * cellHeight_ * 0.5f;
        } else {
            *x = 0.0f, *y = 0.0f;
        }
    }

    int rows_, cols_;
    float cellWidth_ = 0.0f, cellHeight_ = 0.0f;
    float texX_ = 0.0f, texY_ = 0.0f, texW_ = 0.0f, texH_ = 0.0f;
    orbQuad quad_;
    std::vector<orbVertex> vertices_;
    orbShader* shader_ = nullptr;
};

// ---- Copies ----

void orbMeshImp::Copy(orbMesh* src)
{
    // The cast assumes src is an orbMeshImp.
    orbMeshImp* other = static_cast<orbMeshImp*>(src);
    if (!other || other == this) return;
    // The reference is taken before the assignment of quad_ below copies in the same pointer, so
    // this mesh's count on the texture stays balanced.
    HoldRef(quad_.tex, other->quad_.tex);  // then the copied quad holds the same texture
    SetShader(other->shader_);
    // Size, cell metrics, texture rectangle and vertices are all copied, so the copy needs no
    // Allocate of its own.
    rows_ = other->rows_, cols_ = other->cols_;
    cellWidth_ = other->cellWidth_, cellHeight_ = other->cellHeight_;
    texX_ = other->texX_, texY_ = other->texY_, texW_ = other->texW_, texH_ = other->texH_;
    quad_ = other->quad_;
    vertices_ = other->vertices_;
}

orbMesh* orbMeshImp::Clone()
{
    // An empty grid is enough to start from: Copy replaces every vertex and the size.
    orbMeshImp* copy = new orbMeshImp(0, 0);
    copy->Copy(this);
    return copy;
}

// ---- Grid ----

void orbMeshImp::Clear(unsigned int color, float z)
{
    // Positions go back to the undisplaced grid and colour and z are overwritten; texture
    // coordinates are left as they are.
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < cols_; ++col) {
            orbVertex* v = Vertex(col, row);
            v->x = float(col) * cellWidth_;
            v->y = float(row) * cellHeight_;
            v->col = color;
            v->z = z;
        }
    }
}

void orbMeshImp::SetTexture(orbTexture* tex)
{
    HoldRef(quad_.tex, tex);
    // Selecting a texture resets the rectangle to the whole texture, which also resets every
    // vertex position; a null texture keeps the old rectangle.
    if (tex) SetTextureRect(0, 0, float(tex->GetWidth(true)), float(tex->GetHeight(true)));
}

void orbMeshImp::SetTextureRect(float x, float y, float w, float h)
{
    texX_ = x, texY_ = y, texW_ = w, texH_ = h;
    // Texture coordinates are divided by the texture's GetWidth(false) and GetHeight(false); e.g.
    // width 256, rect x 64, w 128 and 5 columns give cells 32 wide and tx (64 + 2 * 32) / 256 =
    // 0.5 for column 2. With no texture the rectangle's own size is the divisor.
    const float divisorW = quad_.tex ? float(quad_.tex->GetWidth(false)) : w;
    const float divisorH = quad_.tex ? float(quad_.tex->GetHeight(false)) : h;
    // A grid of one column or one row has no cells; its cell size is taken as 0 instead of dividing by 0.
    cellWidth_ = cols_ > 1 ? w / float(cols_ - 1) : 0.0f;
    cellHeight_ = rows_ > 1 ? h / float(rows_ - 1) : 0.0f;
    // Positions are reset as well as coordinates, so any displacements set earlier are lost.
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < cols_; ++col) {
            orbVertex* v = Vertex(col, row);
            v->tx = (x + float(col) * cellWidth_) / divisorW;
            v->ty = (y + float(row) * cellHeight_) / divisorH;
            v->x = float(col) * cellWidth_;
            v->y = float(row) * cellHeight_;
        }
    }
}

void orbMeshImp::SetDisplacement(int col, int row, float dx, float dy, int ref)
{
    orbVertex* v = Vertex(col, row);
    if (!v) return;
    float rx, ry;
    Reference(col, row, ref, &rx, &ry);
    // The stored position is the reference point plus the displacement; GetDisplacement subtracts
    // the same reference, so reading with the ref used for setting gives back dx and dy.
    v->x = rx + dx;
    v->y = ry + dy;
}

void orbMeshImp::GetDisplacement(int col, int row, float* dx, float* dy, int ref)
{
    const orbVertex* v = Vertex(col, row);
    if (!v) return;
    float rx, ry;
    Reference(col, row, ref, &rx, &ry);
    if (dx) *dx = v->x - rx;
    if (dy) *dy = v->y - ry;
}

// ---- Drawing ----

void orbMeshImp::Render(float x, float y)
{
    CBatchRenderer& batch = CRenderDevice::Instance().Batch();
    // Corners of each cell in the order top-left, top-right, bottom-right, bottom-left.
    const int corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // A grid of rows by cols vertices draws (rows - 1) by (cols - 1) quads; one row or one column
    // draws nothing.
    for (int row = 0; row + 1 < rows_; ++row) {
        for (int col = 0; col + 1 < cols_; ++col) {
            for (int i = 0; i < 4; ++i) {
                quad_.v[i] = *Vertex(col + corner[i][0], row + corner[i][1]);
                // The offset is added only to the copies in the quad; the stored vertices stay
                // relative to the mesh.
                quad_.v[i].x += x;
                quad_.v[i].y += y;
            }
            batch.RenderQuad(quad_, shader_);
        }
    }
}

// ---- Export ----

orbMesh* Mesh_Create(int cols, int rows)
{
    return GuardExport("Mesh_Create", [&]() -> orbMesh* {
        // Refused before System_Initiate has succeeded.
        if (!EngineInitiated()) return nullptr;
        orbMeshImp* mesh = new orbMeshImp(cols, rows);
        if (!mesh->Allocate()) {
            // Release, not delete, because the object is reference-counted.
            mesh->Release();
            CLog::Instance().Error(diag::CreateMeshFailed, cols, rows);
            return nullptr;
        }
        return mesh;
    });
}

}  // namespace orb

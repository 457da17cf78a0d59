/// @file
/// Distortion meshes: a texture rectangle drawn through a regular grid of vertices whose positions,
/// colours and depths can be changed one by one (water, waving flags, lenses). Each grid cell is one
/// quad of the batch renderer.
#ifndef ORBANIX_MESH_H
#define ORBANIX_MESH_H

#include <orbanix/export.h>
#include <orbanix/refcounter.h>

namespace orb {

class orbTexture;
class orbShader;

/// What displacements are measured from.
enum ORB_DISP_REF {
    ORB_DISP_NODE = 0,     ///< the vertex's own undisplaced position
    ORB_DISP_TOPLEFT = 1,  ///< the mesh's top-left corner (also any value other than 0 and 2)
    ORB_DISP_CENTER = 2,   ///< the centre of the undisplaced mesh
};

/// A mesh of cols x rows vertices. Per-vertex calls ignore (or return 0 for) positions off the grid.
class orbMesh : public orbRefCounter {
public:
    /// Becomes a copy of `src` (grid, rectangle, texture, blend, filter, shader).
    virtual void Copy(orbMesh* src) = 0;
    /// A new mesh (one reference) that is a copy of this one.
    virtual orbMesh* Clone() = 0;
    /// Draws the grid with its top-left corner at (x, y).
    virtual void Render(float x, float y) = 0;
    /// Every vertex back to the regular grid with this colour and depth; texture coordinates stay.
    virtual void Clear(unsigned int color = 0xFFFFFFFF, float z = 0.5f) = 0;
    /// Changes the texture and maps its whole picture onto the grid.
    virtual void SetTexture(orbTexture* tex) = 0;
    /// Maps the rectangle (in texture pixels) onto the grid and undoes every displacement.
    virtual void SetTextureRect(float x, float y, float w, float h) = 0;
    /// BLEND_MODE bits for the whole grid.
    virtual void SetBlendMode(int blend) = 0;
    /// Linear filtering (on) or point sampling (off).
    virtual void SetTextureFilter(bool on) = 0;
    /// Depth of vertex (col, row).
    virtual void SetZ(int col, int row, float z) = 0;
    /// Packed 0xAARRGGBB colour of vertex (col, row).
    virtual void SetColor(int col, int row, unsigned int color) = 0;
    /// Places vertex (col, row) at (dx, dy) from the reference `ref` (ORB_DISP_REF).
    virtual void SetDisplacement(int col, int row, float dx, float dy, int ref) = 0;
    /// Pixel shader to draw with (null for none).
    virtual void SetShader(orbShader* shader) = 0;
    /// The texture (no reference added).
    virtual orbTexture* GetTexture() = 0;
    /// The texture rectangle; null pointers are skipped.
    virtual void GetTextureRect(float* x, float* y, float* w, float* h) = 0;
    /// BLEND_MODE bits.
    virtual int GetBlendMode() = 0;
    /// True for linear filtering.
    virtual bool GetTextureFilter() = 0;
    /// Depth of vertex (col, row); 0 off the grid.
    virtual float GetZ(int col, int row) = 0;
    /// Colour of vertex (col, row); 0 off the grid.
    virtual unsigned int GetColor(int col, int row) = 0;
    /// Where vertex (col, row) is, measured from the reference `ref`; null pointers are skipped, and off
    /// the grid the outputs are left untouched.
    virtual void GetDisplacement(int col, int row, float* dx, float* dy, int ref) = 0;
    /// The shader (no reference added).
    virtual orbShader* GetShader() = 0;
    /// Rows and columns of vertices (those of the source after Copy).
    virtual int GetRows() = 0;
    /// Columns of vertices (those of the source after Copy).
    virtual int GetCols() = 0;
};

/// A mesh of cols x rows vertices (no positions until SetTexture or SetTextureRect). Null before
/// System_Initiate or when the grid cannot be allocated.
ORB_API orbMesh* Mesh_Create(int cols, int rows);

}  // namespace orb

/// @file
/// Ownership: the mesh holds one reference to its texture and shader. Sketch:
/// @code
///     orb::orbMesh* water = orb::Mesh_Create(16, 16);
///     water->SetTexture(tex);
///     water->SetDisplacement(8, 8, 0, 4, orb::ORB_DISP_NODE);
///     water->Render(100, 100);
///     water->Release();
/// @endcode

#endif

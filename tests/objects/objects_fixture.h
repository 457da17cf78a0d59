// Shared fixture of the 2D object tests: the graphics fixture (initiated engine, back-buffer read-back)
// plus access to the quads the objects hand to the batch renderer.
#pragma once

#include "graphics/graphics_fixture.h"
#include "objects/sprite_imp.h"

#include <orbanix/animation.h>
#include <orbanix/font.h>
#include <orbanix/image.h>
#include <orbanix/mesh.h>
#include <orbanix/particle.h>
#include <orbanix/random.h>
#include <orbanix/sprite.h>

namespace orb::test {

class ObjectsTest : public GraphicsTest {
public:
    static const orbQuad& QuadOf(orbSprite* sprite) { return static_cast<orbSpriteImp*>(sprite)->quad; }
    /// Draws `draw` in a scene cleared to `background` and presents it.
    template <class Draw>
    static void Frame(Draw draw, unsigned background = 0xFF000000)
    {
        ASSERT_TRUE(Graph_BeginScene());
        Graph_Clear(background);
        draw();
        Graph_EndScene();
    }
};

/// Field-by-field equality of two quads (the record has padding, so no byte comparison).
inline bool SameQuad(const orbQuad& a, const orbQuad& b)
{
    for (int i = 0; i < 4; ++i) {
        const orbVertex &u = a.v[i], &w = b.v[i];
        if (u.x != w.x || u.y != w.y || u.z != w.z || u.col != w.col || u.tx != w.tx || u.ty != w.ty) return false;
    }
    return a.tex == b.tex && a.blend == b.blend && a.filter == b.filter;
}

inline void ExpectCorner(const orbVertex& v, float x, float y, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
}
inline void ExpectTexCoord(const orbVertex& v, float u, float w, const char* what)
{
    EXPECT_FLOAT_EQ(v.tx, u) << what;
    EXPECT_FLOAT_EQ(v.ty, w) << what;
}

}  // namespace orb::test

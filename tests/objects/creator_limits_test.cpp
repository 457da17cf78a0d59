// Creators given absurd sizes by a game: each returns null with its failure line, allocates nothing
// sized by the number first, and lets no exception out of the library.
#include "objects/objects_fixture.h"

#include <climits>
#include <functional>

namespace orb::test {
namespace {

using CreatorLimitsTest = ObjectsTest;

TEST_F(CreatorLimitsTest, AbsurdSizesGiveNullAndTheFailureLine)
{
    struct Case {
        const char* what;
        // A std::function returning the common base lets fonts, textures, meshes and particle
        // systems share one table and one Release.
        std::function<orbRefCounter*()> create;
        const char* line;  // expected error line
    };
    // The particle creator needs a sprite, so one with no texture, 4 × 4, and a zeroed info are
    // used.
    orbParticleInfo info{};
    orbSprite* sprite = Sprite_Create(nullptr, 0, 0, 4, 4);
    ASSERT_NE(sprite, nullptr);
    const Case cases[] = {
        {"font 50 000", [] { return Font_Create("Arial", 50000); }, "Error:创建字体[Arial,50000,Normal,Normal]失败."},
        {"font 200 000 bold", [] { return Font_Create("Arial", 200000, true, true); },
         "Error:创建字体[Arial,200000,,Bold,Border]失败."},
        {"font 4 294 967 295", [] { return Font_Create("Arial", UINT_MAX); },
         "Error:创建字体[Arial,-1,Normal,Normal]失败."},
        {"texture 2^20 square", [] { return Texture_Create(1 << 20, 1 << 20); },
         "Error:创建纹理[1048576x1048576]失败."},
        {"texture INT_MAX", [] { return Texture_Create(INT_MAX, INT_MAX); },
         "Error:创建纹理[2147483647x2147483647]失败."},
        {"texture negative", [] { return Texture_Create(-5, 10); }, "Error:创建纹理[-5x10]失败."},
        {"render target 2^20", [] { return Texture_CreateRenderTarget(1 << 20, 1 << 20, true, true); },
         "Error:创建纹理[1048576x1048576][RenderTarget]失败."},
        {"mesh 2^30 square", [] { return Mesh_Create(1 << 30, 1 << 30); },
         "Error:创建网格[1073741824x1073741824]失败."},
        {"mesh negative", [] { return Mesh_Create(-1, 4); }, "Error:创建网格[-1x4]失败."},
        {"particles INT_MAX", [&] { return Particle_Create(info, sprite, INT_MAX); },
         "Error:创建粒子系统[2147483647]失败."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orbRefCounter* object = nullptr;
        // Each creator is expected to return null without letting an exception escape.
        EXPECT_NO_THROW(object = c.create());
        EXPECT_EQ(object, nullptr);
        // The guard releases any object a case wrongly returned, so a failing case leaks nothing.
        if (object) object->Release();
        // The newline is included in the match, so the whole failure line must match and not
        // merely a prefix of a longer line.
        EXPECT_NE(Log().find(std::string(c.line) + "\n"), std::string::npos) << Log();
    }
    sprite->Release();
}

}  // namespace
}  // namespace orb::test

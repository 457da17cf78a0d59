// GL errors are seen: the driver's report reaches the game's log and fails the running test.
#include "graphics_fixture.h"

#include <gtest/gtest-spi.h>

#include "platform/gl/gl_api.h"

namespace orb::test {
namespace {

class GlErrorsTest : public GraphicsTest {};

void BindATextureNameNeverMade()
{
    gpu::Gl().glBindTexture(GL_TEXTURE_2D, 0x7FFFFFF0u);  // GL_INVALID_OPERATION in a core context
}

TEST_F(GlErrorsTest, AnErrorFailsTheTestAndGoesIntoTheLog)
{
    EXPECT_NONFATAL_FAILURE(BindATextureNameNeverMade(), "GL error: ");
    EXPECT_NE(Log().find("OpenGL错误:"), std::string::npos);
}

}  // namespace
}  // namespace orb::test

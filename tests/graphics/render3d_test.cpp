// Hand-over to a game's 3D renderer: notification order around device creation, scenes and resets,
// the objects IRender2D gives out, and the GL state the 2D renderer depends on coming back after
// the 3D renderer changed it.
#include "graphics_fixture.h"

#include "platform/gl/gl_api.h"

namespace orb::test {
namespace {

// Checks, through a recording IRender3D, the order in which the engine calls a game's 3D renderer,
// and that 2D drawing gets its GL state back after the 3D side changes it. RecordingRenderer
// appends one text entry per callback to calls, with any arguments formatted into it, and returns
// 0 from every int callback. Render3DTest registers it in ConfigureBeforeInitiate, so the
// device-creation callbacks are already in the list when a test starts. The first test compares
// the whole list after two scenes separated by a marked device loss. The second hands GL to 3D
// mode in the middle of a scene, unbinds program and vertex array, disables blending and shrinks
// the viewport, then draws a 2D quad and reads the pixels.
class RecordingRenderer : public IRender3D {
public:
    std::vector<std::string> calls;
    int OneTimeInit() override { return Note("OneTimeInit"); }
    int InitDeviceObjects(int r) override { return Note("InitDeviceObjects(" + std::to_string(r) + ")"); }
    int ConfirmDevice() override { return Note("ConfirmDevice"); }
    int RestoreDeviceObjects(int r) override { return Note("RestoreDeviceObjects(" + std::to_string(r) + ")"); }
    void BeginScene() override { Note("BeginScene"); }
    void EndScene() override { Note("EndScene"); }
    int CreateDeviceObjects() override { return Note("CreateDeviceObjects"); }
    void InvalidateDeviceObjects() override { Note("InvalidateDeviceObjects"); }
    void OnReset(int w, int h) override { Note("OnReset(" + std::to_string(w) + "x" + std::to_string(h) + ")"); }

private:
    // Each int callback gets 0 from here; the expected list at 52 shows initiation going on
    // through all five creation steps with that value.
    int Note(const std::string& call)
    {
        calls.push_back(call);
        return 0;
    }
};

class Render3DTest : public GraphicsTest {
protected:
    // Registration happens before initiation; otherwise ConfirmDevice through RestoreDeviceObjects
    // would fire before the recorder was attached and the list would start at BeginScene.
    void ConfigureBeforeInitiate() override { render2D_ = Graph_InitRender3D(&renderer_); }
    RecordingRenderer renderer_;
    IRender2D* render2D_ = nullptr;
};

TEST_F(Render3DTest, NotificationsComeInTheirOrder)
{
    ASSERT_NE(render2D_, nullptr);
    EXPECT_EQ(Graph_InitRender3D(&renderer_), render2D_) << "one engine side for the process";
    EXPECT_EQ(render2D_->GetWindow(), System_GetState(ORB_HWND));
    EXPECT_EQ(render2D_->GetDirect3D(), &Device().Gpu());
    EXPECT_EQ(render2D_->GetDevice(), Device().Gpu().Context());
    ASSERT_TRUE(Graph_BeginScene());
    Graph_EndScene();
    // A lost device is only noticed at the next BeginScene, which is why InvalidateDeviceObjects
    // and OnReset sit between the two scene pairs in the expected list.
    Device().Gpu().MarkLost();
    ASSERT_TRUE(Graph_BeginScene());
    Graph_EndScene();
    // Eleven entries: five from creation, BeginScene/EndScene of the first scene, the reset pair
    // with the fixture's 160x120 size, then the second scene.
    const std::vector<std::string> expected = {
        "ConfirmDevice", "OneTimeInit", "CreateDeviceObjects",     "InitDeviceObjects(0)", "RestoreDeviceObjects(0)",
        "BeginScene",    "EndScene",    "InvalidateDeviceObjects", "OnReset(160x120)",     "BeginScene",
        "EndScene"};
    EXPECT_EQ(renderer_.calls, expected);
}

TEST_F(Render3DTest, TwoDimensionalStateComesBackAfterThe3DRendererDrew)
{
    ASSERT_TRUE(Graph_BeginScene());
    Graph_Clear(0xFF000000);
    Graph_RenderQuad(0, 0, 10, 10, 0xFFFF0000);
    // Stats are zeroed after the clear and the red quad, so the single draw call counted at 66 is
    // the flush that Begin3D performs.
    Device().ResetStats();
    render2D_->Begin3D();
    EXPECT_EQ(Device().Stats().drawCalls, 1u) << "entering 3D mode draws what is queued";
    // The 3D renderer takes over GL: another program, no blending, another viewport.
    gpu::GlApi& gl = gpu::Gl();
    gl.glUseProgram(0);
    gl.glDisable(GL_BLEND);
    gl.glViewport(0, 0, 1, 1);
    gl.glBindVertexArray(0);
    // Alpha 0x80 over the black clear: with blending restored the green channel is 0xFF * 128/255,
    // which is 0x80, and red and blue stay 0; without blending it would be 0xFF.
    Graph_RenderQuad(20, 0, 30, 10, 0x8000FF00);  // leaves 3D mode, half-transparent green
    Graph_EndScene();
    EXPECT_EQ(Rgb(Pixel(5, 5)), 0xFF0000u);
    const uint32_t blended = Rgb(Pixel(25, 5));
    EXPECT_NEAR(int((blended >> 8) & 0xFF), 0x80, 1) << "blending is back on";
    // Outside both quads the black from the clear at 62 remains.
    EXPECT_EQ(Rgb(Pixel(100, 100)), 0u);
}

}  // namespace
}  // namespace orb::test

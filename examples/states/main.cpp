// states: game scenes as states of an orbFsmManager. A title scene and a play scene, each a class with
// its own resources, switched by the manager: Space on the title starts a round (so does waiting two
// seconds), a round ends by itself after four seconds or with Escape and returns to the title, and
// Escape on the title quits. A switch asked for during a frame takes effect at the next Update.
#include <orbanix/orbanix.h>

#include <cmath>

#include "../common/sample_run.h"

namespace {

bool gQuit = false;

// The title: a heading and a blinking prompt. Fonts are made when the scene is first shown (OnInit)
// and released when it is taken out of the manager (OnRemove).
class TitleScene : public orb::orbFsmState {
public:
    void OnInit() override
    {
        heading_ = orb::Font_Create("黑体", 40, true, true);
        prompt_ = orb::Font_Create("宋体", 18);
    }
    void OnRemove() override
    {
        if (heading_) heading_->Release();
        if (prompt_) prompt_->Release();
        heading_ = prompt_ = nullptr;
    }
    void OnEnter() override { idle_ = 0; }
    void OnUpdate(float dt) override
    {
        idle_ += dt;
        if (orb::Input_IsKeyDown(orb::DIK_SPACE) || idle_ > 2.0f)
            manager->ChangeCurrentState("play");
        else if (orb::Input_IsKeyDown(orb::DIK_ESCAPE))
            gQuit = true;
    }
    void OnRender() override
    {
        orb::Graph_Clear(0xFF301830);
        if (!heading_ || !prompt_) return;
        heading_->SetAlign(orb::ORB_TEXT_CENTER);
        heading_->SetBorderColor(0xFFC04080);
        heading_->Print(320, 160, "小球 Ball");
        const unsigned alpha = unsigned(160 + 95 * std::sin(idle_ * 6));
        prompt_->SetAlign(orb::ORB_TEXT_CENTER);
        prompt_->SetColor(alpha << 24 | 0xFFFFFF);
        prompt_->Print(320, 260, "按空格开始 Space to start");
    }

private:
    orb::orbFont* heading_ = nullptr;
    orb::orbFont* prompt_ = nullptr;
    float idle_ = 0;
};

// A round: a ball bounces for four seconds, then the manager returns to the title.
class PlayScene : public orb::orbFsmState {
public:
    void OnEnter() override { time_ = 0, x_ = 100, vx_ = 300; }
    void OnUpdate(float dt) override
    {
        time_ += dt;
        x_ += vx_ * dt;
        if (x_ < 20 || x_ > 620) vx_ = -vx_;
        if (time_ > 4.0f || orb::Input_IsKeyDown(orb::DIK_ESCAPE)) manager->ReturnLastState();
    }
    void OnRender() override
    {
        orb::Graph_Clear(0xFF183020);
        const float y = 400 - std::fabs(std::sin(time_ * 4)) * 250;
        orb::Graph_RenderQuad(x_ - 20, y - 20, x_ + 20, y + 20, 0xFFFFD040);
        orb::Graph_RenderQuad(0, 420, 640 * (1 - time_ / 4.0f), 430, 0xFF40A0FF);  // time left
        orb::Graph_RenderLine(0, 420, 640, 420, 0xFFFFFFFF);
    }

private:
    float time_ = 0, x_ = 100, vx_ = 300;
};

TitleScene gTitle;
PlayScene gPlay;
orb::orbFsmManager gScenes;

bool Frame()
{
    gScenes.Update(gSampleRun.frameLimit > 0 ? 1.0f / 60.0f : orb::Timer_GetDelta());
    orb::Graph_BeginScene();
    gScenes.Render();
    orb::Graph_EndScene();
    return SampleRun_EndFrame(gQuit);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!orb::Engine_Create(ORB_VERSION)) return 1;
    SampleRun_Parse(argc, argv);
    orb::System_SetState(orb::ORB_TITLE, "States");
    orb::System_SetState(orb::ORB_LOGFILE, "states.log");
    orb::System_SetState(orb::ORB_FRAMEFUNC, Frame);
    int result = 1;
    if (orb::System_Initiate()) {
        gScenes.AddState("title", &gTitle);  // the manager does not own the states
        gScenes.AddState("play", &gPlay);
        gScenes.ChangeCurrentState("title");
        result = orb::System_Start() ? 0 : 1;
        gScenes.DelAllState();  // OnLeave of the shown scene, then OnRemove of each: fonts go here
    }
    orb::Engine_Release();
    return result;
}

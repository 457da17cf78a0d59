// Animations: frame layout across the texture's rows, the play modes (forward, reverse, ping-pong,
// loop) stepped one frame per update, and pass-through of drawing to the owned sprite.
#include "core/export_guard.h"
#include "objects/object_refs.h"
#include "objects/sprite_imp.h"

#include <orbanix/animation.h>
#include <orbanix/texture.h>

namespace orb {

namespace {

// What an animation does when its next step would leave the frame range.
enum class EndAction { Wrap, Stop, TurnRound };

// Decides what happens when the next step would reach frame number frameNum_, keyed by the mode's
// low three bits: 0 and 3 stop, 2, 6 and 7 reverse the step, and 1, 4 and 5 wrap, because
// SetFrame's modulo turns frameNum_ into frame 0.
EndAction PastLastFrame(int mode)
{
    switch (mode) {
    case 0:
    case 3: return EndAction::Stop;
    case 2:
    case 6:
    case 7: return EndAction::TurnRound;
    default: return EndAction::Wrap;
    }
}

// The counterpart for a step below frame 0: 1 and 2 stop, 3, 6 and 7 reverse, and 0, 4 and 5 wrap,
// because SetFrame normalises -1 to frameNum_ - 1.
EndAction BelowFirstFrame(int mode)
{
    switch (mode) {
    case 1:
    case 2: return EndAction::Stop;
    case 3:
    case 6:
    case 7: return EndAction::TurnRound;
    default: return EndAction::Wrap;
    }
}

}  // namespace

// Owns one sprite and moves its texture rectangle to the current frame; drawing and sprite-state
// calls pass straight through, while the play state and frame stepping live here.
class orbAnimationImp final : public orbAnimation {
public:
    // frameTime_ is the time per frame in the units of Update's dt; an fps of 0 gives an infinite
    // frame time, so Update never advances. SetFrame(0) places the sprite on the first frame only
    // when a texture and at least one frame exist.
    orbAnimationImp(orbTexture* tex, int frames, float fps, float w, float h, float x, float y)
        : sprite_(new orbSpriteImp(tex, x, y, w, h)), frameTime_(1.0f / fps), frameNum_(frames)
    {
        SetFrame(0);
    }
    ~orbAnimationImp() override { DropRef(sprite_); }

    void Copy(orbAnimation* src) override
    {
        // src is cast without a type check, so it must be an orbAnimationImp.
        orbAnimationImp* other = static_cast<orbAnimationImp*>(src);
        if (!other || other == this) return;
        sprite_->Copy(other->sprite_);
        frameTime_ = other->frameTime_;
        frameNum_ = other->frameNum_;
        mode_ = other->mode_;
        // The copy starts stopped on frame 0 with a forward step whatever its mode; Play or
        // SetMode then sets the direction.
        timer_ = -1.0f;
        playing_ = false;
        delta_ = 1;
        SetFrame(0);
    }
    orbAnimation* Clone() override
    {
        // Built with no texture and no frames, so the constructor's SetFrame does nothing; Copy
        // then brings in the sprite, timing and mode.
        orbAnimationImp* copy = new orbAnimationImp(nullptr, 0, 1.0f, 0, 0, 0, 0);
        copy->Copy(this);
        return copy;
    }
    void Play() override
    {
        // The -1 timer tells the next Update to start counting from zero instead of adding that
        // call's dt, so the first frame is shown for a whole frameTime_.
        timer_ = -1.0f;
        playing_ = true;
        StartDirection();
    }
    void Stop() override { playing_ = false; }
    // Keeps the timer and the current frame, whereas Play rewinds.
    void Resume() override { playing_ = true; }
    void Update(float dt) override;
    bool IsPlaying() override { return playing_; }
    void SetMode(int mode) override
    {
        mode_ = mode;
        // A new mode rewinds to the first frame of its direction.
        StartDirection();
    }
    void SetSpeed(float fps) override { frameTime_ = 1.0f / fps; }
    void SetFrame(int n) override;
    void SetFrameNum(int n) override { frameNum_ = n; }
    int GetMode() override { return mode_; }
    float GetSpeed() override { return 1.0f / frameTime_; }
    int GetFrame() override { return frame_; }
    int GetFrameNum() override { return frameNum_; }

    void Render(float x, float y) override { sprite_->Render(x, y); }
    void RenderEx(float x, float y, float rot, float hscale, float vscale) override
    {
        sprite_->RenderEx(x, y, rot, hscale, vscale);
    }
    void RenderStretch(float x1, float y1, float x2, float y2) override { sprite_->RenderStretch(x1, y1, x2, y2); }
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) override
    {
        sprite_->Render4V(x0, y0, x1, y1, x2, y2, x3, y3);
    }
    void SetTexture(orbTexture* tex) override { sprite_->SetTexture(tex); }
    void SetTextureRect(float x, float y, float w, float h) override
    {
        sprite_->SetTextureRect(x, y, w, h);
        // Frame positions are offsets from the rectangle's corner, so the current frame is placed
        // again on the new rectangle.
        SetFrame(frame_);
    }
    void SetColor(unsigned int col, int i) override { sprite_->SetColor(col, i); }
    void SetZ(float z, int i) override { sprite_->SetZ(z, i); }
    void SetBlendMode(int blend) override { sprite_->SetBlendMode(blend); }
    void SetTextureFilter(bool on) override { sprite_->SetTextureFilter(on); }
    void SetHotSpot(float x, float y) override { sprite_->SetHotSpot(x, y); }
    void SetFlip(bool x, bool y, bool hotSpot) override { sprite_->SetFlip(x, y, hotSpot); }
    void SetShader(orbShader* shader) override { sprite_->SetShader(shader); }
    orbSprite* GetSprite() override { return sprite_; }
    orbTexture* GetTexture() override { return sprite_->GetTexture(); }
    void GetTextureRect(float* x, float* y, float* w, float* h) override { sprite_->GetTextureRect(x, y, w, h); }
    unsigned int GetColor(int i) override { return sprite_->GetColor(i); }
    float GetZ(int i) override { return sprite_->GetZ(i); }
    int GetBlendMode() override { return sprite_->GetBlendMode(); }
    bool GetTextureFilter() override { return sprite_->GetTextureFilter(); }
    void GetHotSpot(float* x, float* y) override { sprite_->GetHotSpot(x, y); }
    void GetFlip(bool* x, bool* y) override { sprite_->GetFlip(x, y); }
    orbShader* GetShader() override { return sprite_->GetShader(); }
    float GetWidth() override { return sprite_->GetWidth(); }
    float GetHeight() override { return sprite_->GetHeight(); }
    orbRect GetBoundingBox(float x, float y) override { return sprite_->GetBoundingBox(x, y); }
    orbRect GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale) override
    {
        return sprite_->GetBoundingBoxEx(x, y, rot, hscale, vscale);
    }

private:
    // The first frame of the play direction.
    void StartDirection()
    {
        // Reverse play starts on the last frame and steps down; otherwise play starts on frame 0
        // and steps up.
        if (mode_ & ORB_ANIM_REVERSE) {
            delta_ = -1;
            SetFrame(frameNum_ - 1);
        } else {
            delta_ = 1;
            SetFrame(0);
        }
    }

    orbSpriteImp* sprite_;
    bool playing_ = false;
    float frameTime_;
    // -1 means no Update has counted time since Play or Copy.
    float timer_ = -1.0f;
    int mode_ = ORB_ANIM_LOOP;
    // Always +1 or -1; reversed when an end turns the animation round.
    int delta_ = 1;
    int frameNum_;
    int frame_ = 0;
};

void orbAnimationImp::Update(float dt)
{
    if (!playing_) return;
    // With fps 10 (frameTime 0.1), the first Update after Play only sets the timer to 0; two
    // further Update(0.06) calls reach 0.12, step once and keep 0.02. At most one frame is stepped
    // per call, even when the timer holds several frame times.
    if (timer_ == -1.0f) {
        timer_ = 0.0f;
    } else {
        timer_ += dt;
    }
    if (timer_ < frameTime_) return;
    timer_ -= frameTime_;

    const int next = frame_ + delta_;
    EndAction action = EndAction::Wrap;
    // Exact comparisons are enough because SetFrame keeps frame_ within 0..frameNum_-1 and delta_
    // is ±1. With 4 frames, in a mode that turns at both ends, the frames run 0,1,2,3,2,1,0,1.
    if (next == frameNum_) {
        action = PastLastFrame(mode_ & 7);
    } else if (next < 0) {
        action = BelowFirstFrame(mode_ & 7);
    }
    // Stopping leaves the last shown frame in place.
    if (action == EndAction::Stop) {
        playing_ = false;
        return;
    }
    if (action == EndAction::TurnRound) delta_ = -delta_;
    SetFrame(frame_ + delta_);
}

void orbAnimationImp::SetFrame(int n)
{
    orbTexture* tex = sprite_->GetTexture();
    // Without a texture or frames, nothing changes, not even frame_.
    if (!tex || frameNum_ <= 0) return;
    const int imageWidth = tex->GetWidth(true);
    const int frameWidth = int(sprite_->width);
    const int cols = frameWidth > 0 ? imageWidth / frameWidth : 0;

    // n is wrapped into 0..frameNum_-1: with 4 frames, 4 becomes 0 and -1 becomes 3.
    n %= frameNum_;
    if (n < 0) n += frameNum_;
    frame_ = n;

    float x = float(n) * sprite_->width + sprite_->texX;
    float y = sprite_->texY;
    // Frames that do not fit on the first row continue from column 0 on the rows below. With
    // imageWidth 256, width 64, height 32 and texX 128: cols is 4 and first is 2; frame 1 stays at
    // x 192 on the first row, frame 2 goes to (0, 32) and frame 3 to (64, 32).
    if (x > float(imageWidth) - sprite_->width) {
        // Frames narrower than a pixel or wider than the picture cannot continue on further rows:
        // the frame number is taken, the picture shown stays.
        if (cols <= 0) return;
        const int first = int(float(imageWidth) - sprite_->texX) / frameWidth;
        const int m = n - first;
        x = float(m % cols) * sprite_->width;
        y = sprite_->texY + float(m / cols + 1) * sprite_->height;
    }
    sprite_->SetTexCoords(x, y, sprite_->width, sprite_->height);
    sprite_->ReapplyFlip();
}

orbAnimation* Animation_Create(orbTexture* tex, int frames, float fps, float w, float h, float x, float y)
{
    return GuardExport("Animation_Create", [&]() -> orbAnimation* {
        // No animation is made before the engine is initiated.
        if (!EngineInitiated()) return nullptr;
        return new orbAnimationImp(tex, frames, fps, w, h, x, y);
    });
}

}  // namespace orb

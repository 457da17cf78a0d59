/// @file
/// Animations: a run of equally sized frames cut from one texture, played at a number of frames per
/// second forwards, backwards or back and forth, once or looping. An animation owns one sprite and
/// passes drawing and the sprite's properties through to it.
#ifndef ORBANIX_ANIMATION_H
#define ORBANIX_ANIMATION_H

#include <orbanix/export.h>
#include <orbanix/rect.h>
#include <orbanix/refcounter.h>
#include <orbanix/sprite.h>

namespace orb {

/// Play-mode bits, combinable.
enum ORB_ANIM_MODE {
    ORB_ANIM_FORWARD = 0,   ///< start at frame 0 and step upwards
    ORB_ANIM_REVERSE = 1,   ///< start at the last frame and step downwards
    ORB_ANIM_PINGPONG = 2,  ///< turn round at the ends instead of wrapping
    ORB_ANIM_LOOP = 4,      ///< never stop by itself
};

/// An animation. Frame 0 is the sprite's texture rectangle; further frames follow to the right and
/// continue on rows below (from x = 0) when the picture's width is used up.
class orbAnimation : public orbRefCounter {
public:
    /// Copies the source's sprite, speed, frame count and mode; stopped at frame 0.
    virtual void Copy(orbAnimation* src) = 0;
    /// A new animation (one reference) that is a copy of this one.
    virtual orbAnimation* Clone() = 0;
    /// Starts from the first frame of the play direction (the first update's time is discarded).
    virtual void Play() = 0;
    /// Stops; the current frame stays.
    virtual void Stop() = 0;
    /// Continues from where Stop left off.
    virtual void Resume() = 0;
    /// Advances by `dt` seconds: at most one frame per call, surplus time carries over.
    virtual void Update(float dt) = 0;
    /// True between Play (or Resume) and Stop, or until a non-looping animation reaches its end.
    virtual bool IsPlaying() = 0;
    /// ORB_ANIM_MODE bits; shows the first frame of the new direction, playing state unchanged.
    virtual void SetMode(int mode) = 0;
    /// Frames per second.
    virtual void SetSpeed(float fps) = 0;
    /// Shows frame n (wrapped into 0 .. frames - 1).
    virtual void SetFrame(int n) = 0;
    /// Number of frames; the frame shown stays until the next step or SetFrame.
    virtual void SetFrameNum(int n) = 0;
    /// ORB_ANIM_MODE bits.
    virtual int GetMode() = 0;
    /// Frames per second.
    virtual float GetSpeed() = 0;
    /// The frame shown (0 .. frames - 1).
    virtual int GetFrame() = 0;
    /// Number of frames.
    virtual int GetFrameNum() = 0;

    /// @name Pass-through to the sprite
    /// Drawing and the sprite's properties (note: the filter pair follows the blend-mode pair here).
    /// @{

    /// Draws the current frame as orbSprite::Render.
    virtual void Render(float x, float y) = 0;
    /// Draws the current frame as orbSprite::RenderEx.
    virtual void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f) = 0;
    /// Draws the current frame as orbSprite::RenderStretch.
    virtual void RenderStretch(float x1, float y1, float x2, float y2) = 0;
    /// Draws the current frame as orbSprite::Render4V.
    virtual void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) = 0;
    /// The sprite's SetTexture: the whole picture shows until the next SetFrame.
    virtual void SetTexture(orbTexture* tex) = 0;
    /// The rectangle of frame 0; the current frame is shown again from it.
    virtual void SetTextureRect(float x, float y, float w, float h) = 0;
    /// As orbSprite::SetColor.
    virtual void SetColor(unsigned int col, int i = -1) = 0;
    /// As orbSprite::SetZ.
    virtual void SetZ(float z, int i = -1) = 0;
    /// As orbSprite::SetBlendMode.
    virtual void SetBlendMode(int blend) = 0;
    /// As orbSprite::SetTextureFilter.
    virtual void SetTextureFilter(bool on) = 0;
    /// As orbSprite::SetHotSpot.
    virtual void SetHotSpot(float x, float y) = 0;
    /// As orbSprite::SetFlip.
    virtual void SetFlip(bool x, bool y, bool hotSpot = false) = 0;
    /// As orbSprite::SetShader.
    virtual void SetShader(orbShader* shader) = 0;
    /// The sprite (no reference added).
    virtual orbSprite* GetSprite() = 0;
    /// As orbSprite::GetTexture (no reference added).
    virtual orbTexture* GetTexture() = 0;
    /// The rectangle of the frame shown, as orbSprite::GetTextureRect.
    virtual void GetTextureRect(float* x, float* y, float* w, float* h) = 0;
    /// As orbSprite::GetColor.
    virtual unsigned int GetColor(int i = 0) = 0;
    /// As orbSprite::GetZ.
    virtual float GetZ(int i = 0) = 0;
    /// As orbSprite::GetBlendMode.
    virtual int GetBlendMode() = 0;
    /// As orbSprite::GetTextureFilter.
    virtual bool GetTextureFilter() = 0;
    /// As orbSprite::GetHotSpot.
    virtual void GetHotSpot(float* x, float* y) = 0;
    /// As orbSprite::GetFlip.
    virtual void GetFlip(bool* x, bool* y) = 0;
    /// As orbSprite::GetShader (no reference added).
    virtual orbShader* GetShader() = 0;
    /// Width of a frame in pixels.
    virtual float GetWidth() = 0;
    /// Height of a frame in pixels.
    virtual float GetHeight() = 0;
    /// As orbSprite::GetBoundingBox.
    virtual orbRect GetBoundingBox(float x, float y) = 0;
    /// As orbSprite::GetBoundingBoxEx.
    virtual orbRect GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale) = 0;
    /// @}
};

/// An animation of `frames` frames of w x h pixels (0 takes the picture's size), frame 0 at (x, y) of
/// `tex`, at `fps` frames per second, looping forward, stopped at frame 0. Null before System_Initiate.
ORB_API orbAnimation* Animation_Create(orbTexture* tex, int frames, float fps, float w, float h, float x = 0,
                                       float y = 0);

}  // namespace orb

/// @file
/// Ownership: the animation owns its sprite and holds a reference to the texture through it. Sketch:
/// @code
///     orb::orbAnimation* walk = orb::Animation_Create(tex, 8, 12.0f, 64, 64);
///     walk->Play();
///     // each frame: walk->Update(dt); walk->Render(x, y);
///     walk->Release();
/// @endcode

#endif

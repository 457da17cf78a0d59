/// @file
/// Texture animation: frames stored as separate picture files numbered from 1 (prefix "walk" and
/// extension ".png" give walk1.png, walk2.png, ...), the current one loaded as a texture and drawn
/// through one sprite. Optionally the frames are shared and cached through a resource manager.
#ifndef ORBANIX_TEXTUREANI_H
#define ORBANIX_TEXTUREANI_H

#include <orbanix/export.h>

namespace orb {

class orbResManager;
class orbSprite;
class orbTexture;

/// A frame-by-frame animation of picture files. Construct it after System_Initiate (its sprite comes
/// from Sprite_Create); before, it has no sprite and draws nothing. Stopped and empty until Play.
class ORB_API orbTextureAni {
public:
    orbTextureAni();
    /// Releases the current texture and the sprite.
    virtual ~orbTextureAni();

    /// Frame n is the file `file` + n in decimal + `ext`. Nothing changes when either is null.
    void SetImageFile(const char* file, const char* ext);
    /// Frames are taken from `loader` (shared and cached, colour key 0) instead of loaded directly;
    /// null loads directly. No reference is taken: the manager must outlive its use here.
    void SetTextureLoader(orbResManager* loader);
    /// Colour key of directly loaded frames (0: none).
    void SetColorKey(unsigned int key);
    /// Frames per second. 0 stops the stepping for good (seconds per frame become infinite).
    void SetSpeed(float fps);
    /// Frames per second: 0 after SetSpeed(0), infinite before the first SetSpeed.
    float GetSpeed();
    /// Number of the last frame.
    void SetFrameNum(int n);
    /// Number of the last frame.
    int GetFrameNum();
    /// The frame shown; loads nothing, the next step shows frame n + 1 (or ends the animation when n is
    /// the last frame or beyond).
    void SetFrame(int n);
    /// The frame shown (0 before the first step).
    int GetFrame();
    /// After the last frame, start again at frame 1 instead of stopping on it.
    void SetLoop(bool loop);
    /// True when the animation starts again after its last frame.
    bool IsLoop();
    /// Starts from frame 0 with a full frame time: frame 1 shows after one frame time.
    void Play();
    /// Stops stepping; the frame shown stays.
    void Stop();
    /// Continues where Stop left off.
    void Resume();
    /// True between Play (or Resume) and Stop or the end.
    bool IsPlaying();
    /// Counts `delta` seconds down; when the frame time has run out (below 0) steps one frame, loading
    /// its file. One Update steps at most one frame; lateness is dropped.
    void Update(float delta);

    /// Draws the current frame as orbSprite::Render; nothing without a sprite.
    void Render(float x, float y);
    /// Draws the current frame as orbSprite::RenderEx; nothing without a sprite.
    void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
    /// Draws the current frame as orbSprite::RenderStretch; nothing without a sprite.
    void RenderStretch(float x1, float y1, float x2, float y2);
    /// Draws the current frame as orbSprite::Render4V; nothing without a sprite.
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
    /// The sprite that draws the frames (no reference added): colour, blend mode, hot spot, flipping.
    orbSprite* GetSprite();

    orbTextureAni(const orbTextureAni&) = delete;
    orbTextureAni& operator=(const orbTextureAni&) = delete;

private:
    void LoadTexture(const char* file);
    void FreeTexture();

    char* imageFile_;  // owned, zero-terminated
    char* imageExt_;
    orbResManager* texLoader_;
    unsigned int colorKey_;
    orbTexture* texture_;
    orbSprite* sprite_;
    bool playing_;
    bool loop_;
    float frameTime_;
    float timer_;
    int frameNum_;
    int frame_;
};

}  // namespace orb

/// @file
/// Ownership: the animation owns its file names, one reference to the current frame's texture and its
/// sprite; the loader stays the game's. Sketch:
/// @code
///     orb::orbTextureAni walk;
///     walk.SetImageFile("hero/walk", ".png");  walk.SetFrameNum(8);  walk.SetSpeed(12);
///     walk.SetLoop(true);  walk.Play();
///     each frame: walk.Update(orb::Timer_GetDelta()); walk.Render(x, y);
/// @endcode

#endif

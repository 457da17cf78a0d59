// Texture animation: steps a frame counter on a timer and loads each frame's picture file, directly
// or through a resource manager, into the one sprite that draws it.
#include <orbanix/resmanager.h>
#include <orbanix/sprite.h>
#include <orbanix/texture.h>
#include <orbanix/textureani.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/export_guard.h"

namespace orb {
namespace {

// Heap copy that includes the terminator. The caller owns it and frees it with delete[]. text must
// not be null.
char* CopyText(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

// With the defaults, frame 3 loads "3.png". The sprite starts without a texture and may be null if
// Sprite_Create refuses, which is why the render calls check sprite_.
orbTextureAni::orbTextureAni()
    : imageFile_(CopyText("")),
      imageExt_(CopyText(".png")),
      texLoader_(nullptr),
      colorKey_(0),
      texture_(nullptr),
      sprite_(Sprite_Create(nullptr, 0, 0, 0, 0)),
      playing_(false),
      loop_(false),
      frameTime_(0),
      timer_(0),
      frameNum_(0),
      frame_(0)
{
}

orbTextureAni::~orbTextureAni()
{
    FreeTexture();
    delete[] imageFile_;
    delete[] imageExt_;
    if (sprite_) sprite_->Release();
}

void orbTextureAni::SetImageFile(const char* file, const char* ext)
{
    if (!file || !ext) return;
    // newFile sits in a unique_ptr so it is freed if the second copy throws. The old names are
    // deleted only once both copies exist.
    GuardExport("orbTextureAni::SetImageFile", [&] {
        std::unique_ptr<char[]> newFile(CopyText(file));
        char* newExt = CopyText(ext);
        delete[] imageFile_;
        delete[] imageExt_;
        imageFile_ = newFile.release();
        imageExt_ = newExt;
    });
}

void orbTextureAni::SetTextureLoader(orbResManager* loader)
{
    texLoader_ = loader;
}
void orbTextureAni::SetColorKey(unsigned int key)
{
    colorKey_ = key;
}

void orbTextureAni::SetSpeed(float fps)
{
    // An fps of 0 makes the frame time infinite, so the timer never drops below 0 and frames stop
    // advancing.
    frameTime_ = fps == 0.0f ? INFINITY : 1.0f / fps;
}

float orbTextureAni::GetSpeed()
{
    // A frame time of 0, before SetSpeed is ever called, reports infinite speed. For example,
    // SetSpeed(20) stores 0.05 and GetSpeed returns 20.
    if (frameTime_ == 0.0f) return INFINITY;
    return std::isinf(frameTime_) ? 0.0f : 1.0f / frameTime_;
}

void orbTextureAni::SetFrameNum(int n)
{
    frameNum_ = n;
}
int orbTextureAni::GetFrameNum()
{
    return frameNum_;
}
void orbTextureAni::SetFrame(int n)
{
    frame_ = n;
}
int orbTextureAni::GetFrame()
{
    return frame_;
}
void orbTextureAni::SetLoop(bool loop)
{
    loop_ = loop;
}
bool orbTextureAni::IsLoop()
{
    return loop_;
}

void orbTextureAni::Play()
{
    playing_ = true;
    // Play only resets the counters. The first file loads once a full frame time has passed in
    // Update.
    timer_ = frameTime_;
    frame_ = 0;
}

void orbTextureAni::Stop()
{
    playing_ = false;
}
void orbTextureAni::Resume()
{
    playing_ = true;
}
bool orbTextureAni::IsPlaying()
{
    return playing_;
}

void orbTextureAni::Update(float delta)
{
    if (!playing_) return;
    timer_ -= delta;
    // The frame advances only once the timer goes strictly below zero.
    if (!(timer_ < 0)) return;
    // Compared before adding, so a frame set to INT_MAX ends the animation instead of overflowing.
    if (frame_ >= frameNum_) {
        if (!loop_) {
            playing_ = false;
            return;
        }
        // Looping restarts at 1, so files are numbered from 1. With frameNum_ 3 the frames run 1,
        // 2, 3, 1, and so on.
        frame_ = 1;
    } else {
        ++frame_;
    }
    GuardExport("orbTextureAni::Update", [&] {
        // For example, base "walk", frame 2 and extension ".png" give "walk2.png".
        const std::string file = std::string(imageFile_) + std::to_string(frame_) + imageExt_;
        LoadTexture(file.c_str());
    });
    // The timer resets to a full frame, dropping any overshoot, so each Update advances at most
    // one frame.
    timer_ = frameTime_;
}

void orbTextureAni::LoadTexture(const char* file)
{
    FreeTexture();
    // The previous texture is released first. The loader gets the file name for both name
    // arguments; otherwise the color key applies.
    texture_ = texLoader_ ? texLoader_->GetTexture(file, file, 0) : Texture_Load(file, colorKey_, 0);
    // The sprite gets the result even when it is null. SetTexture then resets the sprite's
    // rectangle to the whole texture.
    if (sprite_) sprite_->SetTexture(texture_);
}

void orbTextureAni::FreeTexture()
{
    if (!texture_) return;
    texture_->Release();
    texture_ = nullptr;
}

void orbTextureAni::Render(float x, float y)
{
    if (sprite_) sprite_->Render(x, y);
}

void orbTextureAni::RenderEx(float x, float y, float rot, float hscale, float vscale)
{
    if (sprite_) sprite_->RenderEx(x, y, rot, hscale, vscale);
}

void orbTextureAni::RenderStretch(float x1, float y1, float x2, float y2)
{
    if (sprite_) sprite_->RenderStretch(x1, y1, x2, y2);
}

void orbTextureAni::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    if (sprite_) sprite_->Render4V(x0, y0, x1, y1, x2, y2, x3, y3);
}

orbSprite* orbTextureAni::GetSprite()
{
    return sprite_;
}

}  // namespace orb

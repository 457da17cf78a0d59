// An initiated engine for benchmarks that draw (640x480, no log file, message boxes swallowed), with
// the objects most of them draw with: a 16-pixel 宋体 font, a 64x64 texture, a 24x24 sprite and a
// four-frame animation on it.
// One per process, made on first use (TheEngineSession) and released at exit.
#pragma once

#include <orbanix/orbanix.h>

namespace orb::bench {

struct CEngineSession {
    CEngineSession()
    {
        System_SetMessageBoxHandler([](const char*, const char*) {});
        Engine_Create(ORB_VERSION);
        System_SetState(ORB_LOGFILE, "");
        System_SetState(ORB_SCREEN_WIDTH, 640);
        System_SetState(ORB_SCREEN_HEIGHT, 480);
        ok = System_Initiate();
        if (!ok) return;
        font = Font_Create("宋体", 16);
        texture = Texture_Create(64, 64);
        sprite = Sprite_Create(texture, 0, 0, 24, 24);
        anim = Animation_Create(texture, 4, 10.0f, 16, 16);
        ok = font && sprite && anim;
    }
    ~CEngineSession()
    {
        if (anim) anim->Release();
        if (sprite) sprite->Release();
        if (texture) texture->Release();
        if (font) font->Release();
        Engine_Release();
    }
    CEngineSession(const CEngineSession&) = delete;
    CEngineSession& operator=(const CEngineSession&) = delete;

    bool ok = false;
    orbFont* font = nullptr;
    orbTexture* texture = nullptr;
    orbSprite* sprite = nullptr;
    orbAnimation* anim = nullptr;
};

inline CEngineSession& TheEngineSession()
{
    static CEngineSession session;
    return session;
}

}  // namespace orb::bench

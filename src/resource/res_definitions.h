// Definition kinds of resource definition files: what each definition holds, how it makes its object
// through the engine's creators, and the reader of one group of a file.
#pragma once

#include <orbanix/particle.h>
#include <orbanix/resmanager.h>
#include <orbanix/xml.h>

#include <string>

#include "resource/res_manager.h"

namespace orb {

// Texture definition read from a file name and a colour key. GetType reports ORB_RES_TEXTURE,
// which GetRes compares with the requested type before creating anything.
class FileTextureRes final : public orbResDefBase {
public:
    FileTextureRes(std::string file, unsigned colorKey) : file_(std::move(file)), colorKey_(colorKey) {}
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_TEXTURE; }

private:
    std::string file_;
    unsigned colorKey_;
};

// Texture definition with no file. Create makes either a plain texture or, when renderTarget is
// set, a render target of width by height.
class CreateTextureRes final : public orbResDefBase {
public:
    CreateTextureRes(int width, int height, bool alpha, bool lockable, bool zbuffer, bool renderTarget)
        : width_(width),
          height_(height),
          alpha_(alpha),
          lockable_(lockable),
          zbuffer_(zbuffer),
          renderTarget_(renderTarget)
    {
    }
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_TEXTURE; }

private:
    int width_, height_;
    // Flags as read from "Alpha", "Lockable", "ZBuffer" and "RenderTarget"; only a render target
    // uses the first three.
    bool alpha_, lockable_, zbuffer_, renderTarget_;
};

// Music definition holding only a file name, which File lets other code read back.
class MusicRes final : public orbResDefBase {
public:
    explicit MusicRes(std::string file) : file_(std::move(file)) {}
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_MUSIC; }
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

// Sound definition whose stream_ comes from the "Stream" attribute and is handed to Sound_Load.
class SoundRes final : public orbResDefBase {
public:
    SoundRes(std::string file, bool stream) : file_(std::move(file)), stream_(stream) {}
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_SOUND; }
    const std::string& File() const { return file_; }

private:
    std::string file_;
    bool stream_;
};

// Shader definition holding the file, the entry point name and the raw "Ver" number, which stays
// unchecked until Create maps it to a version.
class ShaderRes final : public orbResDefBase {
public:
    ShaderRes(std::string file, int version, std::string main)
        : file_(std::move(file)), version_(version), main_(std::move(main))
    {
    }
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_SHADER; }
    const std::string& File() const { return file_; }
    int Version() const { return version_; }
    const std::string& Main() const { return main_; }

private:
    std::string file_;
    int version_;
    std::string main_;
};

/// The rectangle, blending and orientation shared by sprites and animations.
struct SpriteParams {
    // Name of the texture definition to request; empty means no texture is requested.
    std::string texRes;
    // Source rectangle in whole texels from TexX, TexY, TexW and TexH, converted to float when the
    // object is made.
    int texX = 0, texY = 0, texW = 0, texH = 0;
    bool alphaAdd = false, colorAdd = false;
    // Hot spot and flips, read only for sprites and animations.
    int hotX = 0, hotY = 0;
    bool xFlip = false, yFlip = false;

    int Blend() const;
};

// Sprite definition made of the shared parameters alone.
class SpriteRes final : public orbResDefBase {
public:
    explicit SpriteRes(SpriteParams params) : params_(std::move(params)) {}
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_SPRITE; }

private:
    SpriteParams params_;
};

class AnimationRes final : public orbResDefBase {
public:
    AnimationRes(SpriteParams params, int frames, float fps, int loopMode)
        : params_(std::move(params)), frames_(frames), fps_(fps), loopMode_(loopMode)
    {
    }
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_ANIMATION; }

private:
    SpriteParams params_;
    // frames_ and fps_ come from "Frame" and "Fps". fps_ is given both to Animation_Create and to
    // SetSpeed, and loopMode_ goes to SetMode.
    int frames_;
    float fps_;
    int loopMode_;
};

// Font definition; bold_ is read from the "Blod" attribute, and size_ from "Size" converted to
// unsigned.
class FontRes final : public orbResDefBase {
public:
    FontRes(std::string face, unsigned size, bool bold, bool border)
        : face_(std::move(face)), size_(size), bold_(bold), border_(border)
    {
    }
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_FONT; }

private:
    std::string face_;
    unsigned size_;
    bool bold_, border_;
};

// Particle definition. spriteRes_ names a sprite definition looked up at Create, maxCount_ is
// handed to Particle_Create, and info_ holds its own copy of the emitter values.
class ParticleRes final : public orbResDefBase {
public:
    ParticleRes(std::string spriteRes, int maxCount, const orbParticleInfo& info)
        : spriteRes_(std::move(spriteRes)), maxCount_(maxCount), info_(info)
    {
    }
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_PARTICLE; }

private:
    std::string spriteRes_;
    int maxCount_;
    orbParticleInfo info_;
};

// Mesh definition: a cols by rows grid, plus a texture rectangle and blend bits taken from the
// shared parameters.
class MeshRes final : public orbResDefBase {
public:
    MeshRes(SpriteParams params, int cols, int rows) : params_(std::move(params)), cols_(cols), rows_(rows) {}
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_MESH; }

private:
    SpriteParams params_;  // hot spot and flips unused
    int cols_, rows_;
};

// Image definition built like FileTextureRes, but Create loads an image instead of a texture.
class ImageRes final : public orbResDefBase {
public:
    ImageRes(std::string file, unsigned colorKey) : file_(std::move(file)), colorKey_(colorKey) {}
    orbRefCounter* Create(orbResManager* manager) override;
    int GetType() override { return ORB_RES_IMAGE; }

private:
    std::string file_;
    unsigned colorKey_;
};

/// Reads one group (a child of the root) of the definition file `file` into `manager`.
void ReadResGroup(orbResManagerImp& manager, const orbXmlNode& group, const char* file);

}  // namespace orb

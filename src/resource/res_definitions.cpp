// Resource definition files: each group of the root names its kind with "ResType"; each child of a
// group is one definition read from its attributes (decimal numbers only, names spelt as stored files
// spell them, "TexHight" and "Blod" included). Definitions make their objects through the engine's
// creators and ask their manager for the textures and sprites they name.
#include "resource/res_definitions.h"

#include <orbanix/animation.h>
#include <orbanix/color.h>
#include <orbanix/font.h>
#include <orbanix/graph.h>
#include <orbanix/image.h>
#include <orbanix/mesh.h>
#include <orbanix/music.h>
#include <orbanix/shader.h>
#include <orbanix/sound.h>
#include <orbanix/sprite.h>
#include <orbanix/texture.h>

#include <memory>

#include "core/log.h"
#include "xml/xml_element.h"

namespace orb {
namespace {

// Numbers stored in each group's "ResType" attribute. ReadResGroup accepts only the closed range
// kFileTexture to kString, so a new kind must be placed inside that range or the range check must
// change with it.
enum GroupKind {
    kFileTexture = 0,
    kCreatedTexture = 1,
    kMusic = 2,
    kSound = 3,
    kSprite = 4,
    kAnimation = 5,
    kFont = 6,
    kParticle = 7,
    kMesh = 8,
    kImage = 9,
    kShader = 10,
    kString = 11,
};

// Reads a string attribute and turns both a missing attribute and a null result into an empty
// std::string, so callers can test empty() and pass c_str() without checking for null.
std::string Str(const orbXmlNode& node, const char* name)
{
    const char* value = node.GetString(name, "");
    return value ? value : "";
}

// Shared by sprites, animations and meshes. With withHotSpot false (meshes), the hot spot stays
// 0,0 and both flips stay false, whatever the node holds.
SpriteParams ReadSpriteParams(const orbXmlNode& node, bool withHotSpot)
{
    SpriteParams params;
    params.texRes = Str(node, "TexRes");
    params.texX = node.GetInt("TexX");
    params.texY = node.GetInt("TexY");
    params.texW = node.GetInt("TexW");
    params.texH = node.GetInt("TexH");
    params.alphaAdd = node.GetBool("AlphaAdd");
    params.colorAdd = node.GetBool("ColorAdd");
    if (withHotSpot) {
        params.hotX = node.GetInt("HotX");
        params.hotY = node.GetInt("HotY");
        params.xFlip = node.GetBool("XFlip");
        params.yFlip = node.GetBool("YFlip");
    }
    return params;
}

// Fills each emitter field from the attribute of the same name. Because info starts
// value-initialised, any field not set here is zero. "relative" is stored as 1 or 0, and both
// colours are read as unsigned values handed to SetColor.
orbParticleInfo ReadParticleInfo(const orbXmlNode& node)
{
    orbParticleInfo info{};
    info.emission = node.GetInt("emission");
    info.lifetime = node.GetFloat("lifetime");
    info.particleLifeMin = node.GetFloat("particleLifeMin");
    info.particleLifeMax = node.GetFloat("particleLifeMax");
    info.direction = node.GetFloat("direction");
    info.spread = node.GetFloat("spread");
    info.relative = node.GetBool("relative") ? 1 : 0;
    info.speedMin = node.GetFloat("speedMin");
    info.speedMax = node.GetFloat("speedMax");
    info.gravityMin = node.GetFloat("gravityMin");
    info.gravityMax = node.GetFloat("gravityMax");
    info.radialAccelMin = node.GetFloat("radialAccelMin");
    info.radialAccelMax = node.GetFloat("radialAccelMax");
    info.tangentialAccelMin = node.GetFloat("tangentialAccelMin");
    info.tangentialAccelMax = node.GetFloat("tangentialAccelMax");
    info.sizeStart = node.GetFloat("sizeStart");
    info.sizeEnd = node.GetFloat("sizeEnd");
    info.sizeVar = node.GetFloat("sizeVar");
    info.spinStart = node.GetFloat("spinStart");
    info.spinEnd = node.GetFloat("spinEnd");
    info.spinVar = 0.0f;  // not stored in files
    info.colorStart.SetColor(node.GetUInt("colorStart"));
    info.colorEnd.SetColor(node.GetUInt("colorEnd"));
    info.colorVar = node.GetFloat("colorVar");
    info.alphaVar = node.GetFloat("alphaVar");
    return info;
}

// Builds the definition object for one node of a group of the given kind. kString and any number
// outside the switch give null, which InsertDefinition ignores; ReadResGroup handles strings
// before it calls here.
std::unique_ptr<orbResDefBase> ReadDefinition(int kind, const orbXmlNode& node)
{
    switch (kind) {
    case kFileTexture: return std::make_unique<FileTextureRes>(Str(node, "FileName"), node.GetUInt("ColorKey"));
    case kCreatedTexture:
        return std::make_unique<CreateTextureRes>(node.GetInt("TexWidth"), node.GetInt("TexHight"),
                                                  node.GetBool("Alpha"), node.GetBool("Lockable"),
                                                  node.GetBool("ZBuffer"), node.GetBool("RenderTarget"));
    case kMusic: return std::make_unique<MusicRes>(Str(node, "FileName"));
    case kSound: return std::make_unique<SoundRes>(Str(node, "FileName"), node.GetBool("Stream"));
    case kSprite: return std::make_unique<SpriteRes>(ReadSpriteParams(node, true));
    case kAnimation:
        return std::make_unique<AnimationRes>(ReadSpriteParams(node, true), node.GetInt("Frame"), node.GetFloat("Fps"),
                                              node.GetInt("LoopMode"));
    case kFont:
        return std::make_unique<FontRes>(Str(node, "Name"), unsigned(node.GetInt("Size")), node.GetBool("Blod"),
                                         node.GetBool("Border"));
    // The sprite is kept by name only. It is fetched from the manager when the particle system is
    // created.
    case kParticle: {
        std::string sprite = Str(node, "ParName");
        int maxCount = node.GetInt("MaxCount");
        return std::make_unique<ParticleRes>(std::move(sprite), maxCount, ReadParticleInfo(node));
    }
    case kMesh:
        return std::make_unique<MeshRes>(ReadSpriteParams(node, false), node.GetInt("Cols"), node.GetInt("Rows"));
    case kImage: return std::make_unique<ImageRes>(Str(node, "FileName"), node.GetUInt("ColorKey"));
    case kShader: return std::make_unique<ShaderRes>(Str(node, "FileName"), node.GetInt("Ver"), Str(node, "Main"));
    default: return nullptr;
    }
}

// Kinds whose definition loads from a "FileName" attribute. Only these get the empty-file-name
// flaw in SourceOf.
bool NamesAFile(int kind)
{
    return kind == kFileTexture || kind == kMusic || kind == kSound || kind == kImage || kind == kShader;
}

/// Where a definition was read and what is visibly wrong with it, for the reports of its creation.
ResDefSource SourceOf(int kind, const orbXmlNode& node, const char* file)
{
    ResDefSource source;
    source.file = file;
    source.line = XmlLineOf(node);
    // Example: a sound node without FileName, or with FileName="", carries the flaw into the
    // creation report; a sprite without TexRes gets none.
    if (NamesAFile(kind) && Str(node, "FileName").empty()) source.flaw = DiagText(diag::FlawNoFileName);
    return source;
}

/// The texture a sprite, animation or mesh names, with one reference, or null.
orbTexture* RequestTexture(orbResManager* manager, const std::string& name)
{
    // An empty name skips the lookup, so a definition without a texture logs no "not defined"
    // error. Otherwise GetTexture may create the texture through its own definition while the
    // caller's definition is still on the manager's creation stack, and the caller must release
    // the returned reference.
    return name.empty() ? nullptr : manager->GetTexture(name.c_str());
}

}  // namespace

// Combines the two additive flags into blend bits. For example, alphaAdd true and colorAdd false
// give BLEND_ALPHA_ADD, and both false give 0.
int SpriteParams::Blend() const
{
    return (alphaAdd ? BLEND_ALPHA_ADD : 0) | (colorAdd ? BLEND_COLOR_ADD : 0);
}

void ReadResGroup(orbResManagerImp& manager, const orbXmlNode& group, const char* file)
{
    // A group without "ResType" reads as -1. Like 12 or any other number outside GroupKind, it is
    // logged and skipped, together with its file, line and name.
    const int kind = group.GetInt("ResType", -1);
    if (kind < kFileTexture || kind > kString) {
        CLog::Instance().WriteVerbose(diag::ResourceTypeWrong, kind);
        CLog::Instance().WriteVerbose(diag::ResourceGroupSkipped, file, XmlLineOf(group),
                                      group.GetName() ? group.GetName() : "");
        return;
    }
    for (orbXmlNode node = group.GetFirstChild(); node.IsValid(); node = node.GetNextNode()) {
        const std::string name = Str(node, "ResName");
        // String entries bypass definitions. SetString overwrites any earlier value under the same
        // name, so the last one read wins.
        if (kind == kString) {
            manager.SetString(name.c_str(), Str(node, "String").c_str());
            continue;
        }
        // Shader definitions are inserted quietly; a duplicate is deleted all the same.
        manager.InsertDefinition(name.c_str(), ReadDefinition(kind, node), kind == kShader, SourceOf(kind, node, file));
    }
}

// Loads the texture from the stored file on every call; the manager argument is not used.
orbRefCounter* FileTextureRes::Create(orbResManager*)
{
    return Texture_Load(file_.c_str(), colorKey_, 0);
}

// The "Alpha" value goes to the lockable parameter and "Lockable" to the alpha parameter: stored files
// were written against that order.
orbRefCounter* CreateTextureRes::Create(orbResManager*)
{
    // A plain texture uses only width and height. The alpha, lockable and zbuffer flags matter
    // only for a render target.
    if (!renderTarget_) return Texture_Create(width_, height_);
    return Texture_CreateRenderTarget(width_, height_, zbuffer_, alpha_, lockable_);
}

// The texture reference from RequestTexture is dropped right after Sprite_Create, and a null
// texture is still passed to Sprite_Create. Blend, flip and hot spot are set only when a sprite
// was made; a null return lets the manager report this definition's failure.
orbRefCounter* SpriteRes::Create(orbResManager* manager)
{
    orbTexture* texture = RequestTexture(manager, params_.texRes);
    orbSprite* sprite =
        Sprite_Create(texture, float(params_.texX), float(params_.texY), float(params_.texW), float(params_.texH));
    if (texture) texture->Release();
    if (sprite) {
        sprite->SetBlendMode(params_.Blend());
        sprite->SetFlip(params_.xFlip, params_.yFlip, false);
        sprite->SetHotSpot(float(params_.hotX), float(params_.hotY));
    }
    return sprite;
}

orbRefCounter* AnimationRes::Create(orbResManager* manager)
{
    orbTexture* texture = RequestTexture(manager, params_.texRes);
    // Animation_Create takes frames and fps first, then the rectangle as width, height, x, y,
    // unlike Sprite_Create's order of x, y, width, height.
    orbAnimation* animation = Animation_Create(texture, frames_, fps_, float(params_.texW), float(params_.texH),
                                               float(params_.texX), float(params_.texY));
    if (texture) texture->Release();
    if (animation) {
        animation->SetBlendMode(params_.Blend());
        animation->SetFlip(params_.xFlip, params_.yFlip, false);
        animation->SetHotSpot(float(params_.hotX), float(params_.hotY));
        // Loop mode and speed are set after creation, and fps_ goes both to the creator and to
        // SetSpeed.
        animation->SetMode(loopMode_);
        animation->SetSpeed(fps_);
    }
    return animation;
}

orbRefCounter* FontRes::Create(orbResManager*)
{
    return Font_Create(face_.c_str(), size_, bold_, border_);
}

orbRefCounter* ParticleRes::Create(orbResManager* manager)
{
    // An empty "ParName" gives a null sprite without any lookup. A named sprite is fetched, and
    // possibly created, through the manager, then released after Particle_Create.
    orbSprite* sprite = spriteRes_.empty() ? nullptr : manager->GetSprite(spriteRes_.c_str());
    orbParticle* particle = Particle_Create(info_, sprite, maxCount_);
    if (sprite) sprite->Release();
    return particle;
}

orbRefCounter* MeshRes::Create(orbResManager* manager)
{
    // The mesh is made first, so a failed mesh requests no texture at all. The texture is fetched
    // afterwards, and its reference is released once SetTexture has been given it.
    orbMesh* mesh = Mesh_Create(cols_, rows_);
    if (!mesh) return nullptr;
    orbTexture* texture = RequestTexture(manager, params_.texRes);
    mesh->SetTexture(texture);
    mesh->SetTextureRect(float(params_.texX), float(params_.texY), float(params_.texW), float(params_.texH));
    if (texture) texture->Release();
    mesh->SetBlendMode(params_.Blend());
    return mesh;
}

orbRefCounter* MusicRes::Create(orbResManager*)
{
    return Music_Load(file_.c_str(), 0);
}

// The "Stream" flag read for the definition goes straight to Sound_Load; music takes no such flag.
orbRefCounter* SoundRes::Create(orbResManager*)
{
    return Sound_Load(file_.c_str(), stream_, 0);
}

// "Ver" is a PIXEL_SHADER_VERSION number; another number asks for no version, which the shader loader
// refuses with its own report.
orbRefCounter* ShaderRes::Create(orbResManager*)
{
    const PIXEL_SHADER_VERSION version =
        version_ >= PS_NONE && version_ <= PS_2_B ? PIXEL_SHADER_VERSION(version_) : PS_NONE;
    return Shader_Load(file_.c_str(), main_.c_str(), version);
}

// Same path as FileTextureRes::Create, but through Image_Load, so the file becomes an image rather
// than a texture.
orbRefCounter* ImageRes::Create(orbResManager*)
{
    return Image_Load(file_.c_str(), colorKey_, 0);
}

}  // namespace orb

/// @file
/// Resource manager: hands out shared engine objects by name, made on first request from XML resource
/// definition files, counted through the engine's reference counting, kept in a cache for an overdue
/// time after the game's last Release and collected once per frame (or early when memory runs low).
#ifndef ORBANIX_RESMANAGER_H
#define ORBANIX_RESMANAGER_H

#include <orbanix/export.h>
#include <orbanix/refcounter.h>

namespace orb {

class orbTexture;
class orbMusic;
class orbSound;
class orbSprite;
class orbAnimation;
class orbFont;
class orbParticle;
class orbMesh;
class orbImage;
class orbShader;

/// Resource type numbers of the manager (1 and 11 only occur in definition files: created textures
/// and named strings).
enum ORB_RES_TYPE {
    ORB_RES_TEXTURE = 0,    ///< orbTexture (GetTexture)
    ORB_RES_MUSIC = 2,      ///< orbMusic (GetMusic)
    ORB_RES_SOUND = 3,      ///< orbSound (GetSound)
    ORB_RES_SPRITE = 4,     ///< orbSprite (GetSprite)
    ORB_RES_ANIMATION = 5,  ///< orbAnimation (GetAnimation)
    ORB_RES_FONT = 6,       ///< orbFont (GetFont)
    ORB_RES_PARTICLE = 7,   ///< orbParticle (GetParticle)
    ORB_RES_MESH = 8,       ///< orbMesh (GetMesh)
    ORB_RES_IMAGE = 9,      ///< orbImage (GetImage)
    ORB_RES_SHADER = 10,    ///< orbShader (GetShader)
    ORB_RES_CUSTOM = 12,    ///< a game's own object (AddCustomRes, GetCustomRes)
};

/// A resource manager. Every object a getter returns carries one reference for the caller, who gives
/// it back with Release; two requests for one name return the same object. Names are exact byte
/// strings (case-sensitive). Failures give null and the error report of the log ("资源[%s]不存在.",
/// "[%s]的资源类型与返回类型不一致."), or the object loader's own report.
class orbResManager : public orbRefCounter {
public:
    virtual ~orbResManager() {}

    /// Reads a definition file (packs and search paths apply); definitions of several files
    /// accumulate, the first definition of a name wins. False when the file is missing or malformed.
    virtual bool LoadResFile(const char* file) = 0;
    /// Makes every defined object now, in definition order; each then waits in the cache.
    virtual void LoadAllRes() = 0;
    /// Forgets every definition and string and frees every managed object; objects the game still
    /// holds survive until the game's last Release.
    virtual void FreeAllRes() = 0;
    /// Starts incremental loading; returns the number of definitions.
    virtual int BeginLoadRes() = 0;
    /// Makes the next definition's object; false at the end, before BeginLoadRes, or when the object
    /// could not be made. Definitions added meanwhile are loaded after the earlier ones.
    virtual bool LoadNextRes() = 0;
    /// Seconds a released object stays cached (60 until set) and switches the timed collection on:
    /// until the first call only low memory frees cached objects. Negative or NaN values are ignored.
    virtual void SetOverdueTime(float seconds) = 0;
    /// Frees the cached objects whose time is over, and the oldest released one when less than 31 MiB
    /// of memory is available; the frame loop calls this once per frame for every manager.
    virtual void GarbageCollect() = 0;

    /// The texture defined as `name`.
    virtual orbTexture* GetTexture(const char* name) = 0;
    /// Defines `name` as the picture file `file` with `colorKey` when it has no definition yet.
    virtual orbTexture* GetTexture(const char* name, const char* file, unsigned int colorKey) = 0;
    /// The music defined as `name`.
    virtual orbMusic* GetMusic(const char* name) = 0;
    /// Defines `name` as the music file `file` when it has no definition yet.
    virtual orbMusic* GetMusic(const char* name, const char* file) = 0;
    /// The sound defined as `name`.
    virtual orbSound* GetSound(const char* name) = 0;
    /// Defines `name` as the sound file `file` (streamed with `stream`) when it has no definition yet.
    virtual orbSound* GetSound(const char* name, const char* file, bool stream) = 0;
    /// The sprite defined as `name`.
    virtual orbSprite* GetSprite(const char* name) = 0;
    /// The animation defined as `name`.
    virtual orbAnimation* GetAnimation(const char* name) = 0;
    /// The font defined as `name`.
    virtual orbFont* GetFont(const char* name) = 0;
    /// Defines `name` as the font `face` of `size` pixels when it has no definition yet.
    virtual orbFont* GetFont(const char* name, const char* face, unsigned int size, bool bold, bool border) = 0;
    /// The particle system defined as `name`.
    virtual orbParticle* GetParticle(const char* name) = 0;
    /// The distortion mesh defined as `name`.
    virtual orbMesh* GetMesh(const char* name) = 0;
    /// The image defined as `name`.
    virtual orbImage* GetImage(const char* name) = 0;
    /// Defines `name` as the picture file `file` with `colorKey` when it has no definition yet.
    virtual orbImage* GetImage(const char* name, const char* file, unsigned int colorKey) = 0;
    /// The pixel shader defined as `name`.
    virtual orbShader* GetShader(const char* name) = 0;
    /// The named string of the definition files, or null; valid until redefined or FreeAllRes.
    virtual const char* GetString(const char* name) = 0;
    /// Shares the game's own object under `name`: the manager takes a reference and caches the
    /// object after the game's last Release like any other. Refused with an error report when the
    /// name already has an object, or the object is already managed (here or by another manager).
    virtual void AddCustomRes(const char* name, orbRefCounter* object) = 0;
    /// The custom object of `name` (silently null when there is none).
    virtual orbRefCounter* GetCustomRes(const char* name) = 0;
};

/// Creates a manager with one reference; the engine collects it once per frame until its last
/// Release. Works without an initiated engine.
ORB_API orbResManager* ResManager_Create();

}  // namespace orb

/// @file
/// Ownership: the manager owns its definitions, strings and cached objects; objects the game holds
/// stay valid after the manager is gone. Trace lines go to System_SetDebugOutputHandler. Sketch:
/// @code
///     orb::orbResManager* res = orb::ResManager_Create();
///     res->LoadResFile("res.xml");
///     res->SetOverdueTime(30);
///     orb::orbSprite* hero = res->GetSprite("hero");   // made now, shared later
///     ... hero->Release();                             // cached for 30 s, then freed
///     res->Release();
/// @endcode

#endif

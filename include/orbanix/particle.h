/// @file
/// Particle systems: an emitter that spawns short-lived particles at a rate, moves them under velocity,
/// gravity and radial and tangential acceleration, changes size, spin and colour over their lives, and
/// draws each with a shared sprite or hands it to a game's listener. All random values come from
/// Random_Float in a fixed order, so a seeded generator reproduces a system exactly.
#ifndef ORBANIX_PARTICLE_H
#define ORBANIX_PARTICLE_H

#include <orbanix/color.h>
#include <orbanix/export.h>
#include <orbanix/rect.h>
#include <orbanix/refcounter.h>
#include <orbanix/vector.h>

namespace orb {

class orbSprite;

/// The parameters of a particle system (124 bytes, fields in this order).
struct orbParticleInfo {
    int emission;    ///< particles per second; -1 fills every free slot on each update
    float lifetime;  ///< seconds the emitter emits after Fire; -1 forever
    /// @{
    float particleLifeMin, particleLifeMax;  ///< particle life in seconds
    /// @}
    float direction;  ///< radians; 0 points up the screen, growing clockwise
    float spread;     ///< width of the emission cone in radians
    int relative;     ///< direction relative to the emitter's movement (a 32-bit bool)
    /// @{
    float speedMin, speedMax;  ///< initial speed, pixels per second
    /// @}
    /// @{
    float gravityMin, gravityMax;  ///< gravity, pixels per second squared, positive down
    /// @}
    /// @{
    float radialAccelMin, radialAccelMax;  ///< away from the emitter
    /// @}
    /// @{
    float tangentialAccelMin, tangentialAccelMax;  ///< perpendicular to that
    /// @}
    /// @{
    float sizeStart, sizeEnd, sizeVar;  ///< sprite scale at birth and death; variance 0 .. 1
    /// @}
    /// @{
    float spinStart, spinEnd, spinVar;  ///< radians per second at birth and death; variance
    /// @}
    /// @{
    orbColor colorStart, colorEnd;  ///< colour at birth and at death
    /// @}
    float colorVar;  ///< variance of red, green and blue
    float alphaVar;  ///< variance of alpha
};
static_assert(sizeof(orbParticleInfo) == 124, "orbParticleInfo is filled field by field by loaders");

/// Access to one particle's state (for listeners).
class orbParticleData {
public:
    /// Slot number, 0 .. maxCount - 1; it stays with the particle while the particle lives.
    virtual int GetID() = 0;
    /// Seconds since birth (writable, like every value below).
    virtual float& GetAge() = 0;
    /// Seconds the particle lives.
    virtual float& GetTerminalAge() = 0;
    /// Position in pixels, without the system's transposition.
    virtual orbVector& GetLocation() = 0;
    /// Velocity in pixels per second.
    virtual orbVector& GetVelocity() = 0;
    /// Gravity in pixels per second squared, positive down.
    virtual float& GetGravity() = 0;
    /// Acceleration away from the emitter, pixels per second squared.
    virtual float& GetRadialAccel() = 0;
    /// Acceleration perpendicular to the radial one, pixels per second squared.
    virtual float& GetTangentialAccel() = 0;

protected:
    ~orbParticleData() = default;
};

/// Game callbacks of a particle system; with a listener, the listener draws instead of the sprite.
class orbParticleListener {
public:
    /// A particle was just emitted, its values drawn; they may be changed here.
    virtual void OnCreate(orbParticleData* p) = 0;
    /// A live particle has just aged and moved by `dt` seconds.
    virtual void OnUpdate(orbParticleData* p, float dt) = 0;
    /// Draws particle `id` at (x, y) (transposition added) in `color` (0xAARRGGBB), rotated by `rotation` radians, at
    /// scale `size`; called by Render instead of drawing the sprite.
    virtual void OnRender(int id, float x, float y, unsigned int color, float rotation, float size) = 0;
    /// Particle `id` has died; its slot is taken by another particle.
    virtual void OnDestroy(int id) = 0;

protected:
    ~orbParticleListener() = default;
};

/// A particle system. Ages: >= 0 seconds since Fire, -1 firing forever, -2 stopped.
class orbParticle : public orbRefCounter {
public:
    /// Takes over the source's state, parameters, sprite, listener and particles.
    virtual void Copy(orbParticle* src) = 0;
    /// A new system (one reference) with the same state and its own copy of the particles.
    virtual orbParticle* Clone() = 0;
    /// Ages, moves and kills particles, then emits new ones.
    virtual void Update(float dt) = 0;
    /// Draws every live particle.
    virtual void Render() = 0;
    /// Stop, MoveTo(x, y) and Fire.
    virtual void FireAt(float x, float y) = 0;
    /// Starts emitting.
    virtual void Fire() = 0;
    /// Stops emitting; `killParticles` also removes every live particle.
    virtual void Stop(bool killParticles = false) = 0;
    /// Moves the emitter; `moveParticles` moves the live particles along without spawning on the path.
    virtual void MoveTo(float x, float y, bool moveParticles = false) = 0;
    /// Offset added when drawing.
    virtual void Transpose(float x, float y) = 0;
    /// Maintains a box around the live particles.
    virtual void TrackBoundingBox(bool track) = 0;
    /// Replaces the parameters; live particles keep the values they were born with.
    virtual void SetParticleInfo(const orbParticleInfo& info) = 0;
    /// The sprite particles are drawn with (one reference held); null draws nothing without a listener.
    virtual void SetSprite(orbSprite* sprite) = 0;
    /// Not owned; may be null.
    virtual void SetListener(orbParticleListener* listener) = 0;
    /// Number of live particles.
    virtual int GetParticlesAlive() = 0;
    /// Seconds since Fire; -1 while firing forever, -2 when stopped.
    virtual float GetAge() = 0;
    /// The emitter's position; null pointers are skipped.
    virtual void GetPosition(float* x, float* y) = 0;
    /// The drawing offset set by Transpose; null pointers are skipped.
    virtual void GetTransposition(float* x, float* y) = 0;
    /// The box around the live particles as of the last Update with tracking on (clean when there were none).
    virtual orbRect GetBoundingBox() = 0;
    /// The system's own parameters: changes take effect at once.
    virtual orbParticleInfo* GetParticleInfo() = 0;
    /// The sprite (no reference added).
    virtual orbSprite* GetSprite() = 0;
};

/// A stopped system with room for `maxCount` particles drawn with `sprite` (may be null). Null before
/// System_Initiate or when the particles cannot be allocated.
ORB_API orbParticle* Particle_Create(const orbParticleInfo& info, orbSprite* sprite, int maxCount);

}  // namespace orb

/// @file
/// Ownership: the system holds one reference to its sprite; listeners stay the game's. Sketch:
/// @code
///     orb::orbParticle* fire = orb::Particle_Create(info, sprite, 500);
///     fire->FireAt(320, 400);
///     // each frame: fire->Update(dt); fire->Render();
///     fire->Release();
/// @endcode

#endif

// Particle systems: emitter ageing, particle motion under radial, tangential and gravitational
// acceleration, emission with its random draws in a fixed order (so a seeded generator reproduces a
// system), drawing through a sprite or a listener. A dying particle's slot takes the last live
// particle's whole record, id included, so an id stays with its particle while it lives.
#include "core/export_guard.h"
#include "objects/object_refs.h"
#include "platform/available_memory.h"

#include <orbanix/particle.h>
#include <orbanix/random.h>
#include <orbanix/sprite.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>
#include "core/log.h"

namespace orb {

namespace {

// Rotation applied to info direction: direction 0 gives velocity (0, -speed).
constexpr float kHalfPi = 1.5707964f;
// Two emitter states held in age_: stopped, and running without a lifetime limit; any age of 0 or
// more is a timed run.
constexpr float kStopped = -2.0f;
constexpr float kForever = -1.0f;

class orbParticleDataImp final : public orbParticleData {
public:
    int GetID() override { return id; }
    float& GetAge() override { return age; }
    float& GetTerminalAge() override { return terminalAge; }
    orbVector& GetLocation() override { return location; }
    orbVector& GetVelocity() override { return velocity; }
    float& GetGravity() override { return gravity; }
    float& GetRadialAccel() override { return radialAccel; }
    float& GetTangentialAccel() override { return tangentialAccel; }

    int id = 0;
    orbVector location, velocity;
    float gravity = 0, radialAccel = 0, tangentialAccel = 0;
    float spin = 0, spinDelta = 0;
    float size = 0, sizeDelta = 0;
    orbColor color, colorDelta;
    float age = 0, terminalAge = 0;
};

// A value drawn between `start` and start + (end - start) * variance.
float DrawVaried(float start, float end, float variance)
{
    // With variance 0 the range collapses to start; with 1 it spans start to end.
    return Random_Float(start, start + (end - start) * variance);
}

}  // namespace

class orbParticleImp final : public orbParticle {
public:
    orbParticleImp(const orbParticleInfo& info, orbSprite* sprite) : info_(info) { HoldRef(sprite_, sprite); }
    ~orbParticleImp() override { DropRef(sprite_); }

    /// Allocates `count` records numbered by index; false when they cannot be had.
    bool Allocate(int count)
    {
        // Records that could not fit in the memory the system has left are refused before anything is
        // allocated: a game's number must neither cost gigabytes nor end the process.
        if (count < 0 || std::uint64_t(count) * sizeof(orbParticleDataImp) > platform::AvailableMemoryBytes()) {
            // A negative count and a request larger than the memory left are both refused.
            return false;
        }
        try {
            particles_.resize(size_t(count));
        } catch (const std::bad_alloc&) {
            return false;
        }
        // Each record's id starts as its index.
        for (int i = 0; i < count; ++i) particles_[size_t(i)].id = i;
        maxCount_ = count;
        return true;
    }

    void Copy(orbParticle* src) override;
    orbParticle* Clone() override;
    void Update(float dt) override;
    void Render() override;
    void FireAt(float x, float y) override
    {
        // Stopping first makes MoveTo take the new point as the previous location too, so the
        // first emission does not spread particles along a line from the old position.
        Stop(false);
        MoveTo(x, y, false);
        Fire();
    }
    // A lifetime of kForever leaves age_ at kForever, which Update never ages, so the emitter runs
    // until Stop.
    void Fire() override { age_ = info_.lifetime == kForever ? kForever : 0.0f; }
    void Stop(bool killParticles) override
    {
        age_ = kStopped;
        if (killParticles) {
            // Without killParticles the live particles keep moving and dying; only emission stops.
            count_ = 0;
            boundingBox_.Clear();
        }
    }
    void MoveTo(float x, float y, bool moveParticles) override;
    void Transpose(float x, float y) override { transposition_ = orbVector(x, y); }
    void TrackBoundingBox(bool track) override { updateBoundingBox_ = track; }
    void SetParticleInfo(const orbParticleInfo& info) override { info_ = info; }
    void SetSprite(orbSprite* sprite) override { HoldRef(sprite_, sprite); }
    void SetListener(orbParticleListener* listener) override { listener_ = listener; }
    int GetParticlesAlive() override { return count_; }
    float GetAge() override { return age_; }
    void GetPosition(float* x, float* y) override
    {
        if (x) *x = location_.x;
        if (y) *y = location_.y;
    }
    void GetTransposition(float* x, float* y) override
    {
        if (x) *x = transposition_.x;
        if (y) *y = transposition_.y;
    }
    orbRect GetBoundingBox() override { return boundingBox_; }
    orbParticleInfo* GetParticleInfo() override { return &info_; }
    orbSprite* GetSprite() override { return sprite_; }

private:
    void Move(orbParticleDataImp& p, float dt);
    void Emit(orbParticleDataImp& p);

    orbParticleInfo info_;
    orbSprite* sprite_ = nullptr;
    orbParticleListener* listener_ = nullptr;
    float age_ = kStopped;
    float emissionResidue_ = 0.0f;
    orbVector prevLocation_, location_, transposition_;
    int maxCount_ = 0;
    int count_ = 0;
    orbRect boundingBox_;
    bool updateBoundingBox_ = false;
    std::vector<orbParticleDataImp> particles_;
};

// ---- Copies ----

void orbParticleImp::Copy(orbParticle* src)
{
    // The cast assumes src is an orbParticleImp.
    orbParticleImp* other = static_cast<orbParticleImp*>(src);
    if (!other || other == this) return;
    SetSprite(other->sprite_);
    info_ = other->info_;
    listener_ = other->listener_;
    age_ = other->age_;
    emissionResidue_ = other->emissionResidue_;
    prevLocation_ = other->prevLocation_;
    location_ = other->location_;
    transposition_ = other->transposition_;
    count_ = other->count_;
    boundingBox_ = other->boundingBox_;
    updateBoundingBox_ = other->updateBoundingBox_;
    // The record array only grows here, so records past the copied ones keep their old contents.
    if (particles_.size() < other->particles_.size()) particles_.resize(other->particles_.size());
    std::copy(other->particles_.begin(), other->particles_.end(), particles_.begin());
    maxCount_ = other->maxCount_;
}

orbParticle* orbParticleImp::Clone()
{
    // The sprite is taken over by Copy through SetSprite.
    orbParticleImp* copy = new orbParticleImp(info_, nullptr);
    copy->Copy(this);
    return copy;
}

// ---- Simulation ----

// Written out on plain floats (the same operations, in the same order, as the vector and colour
// operators): this loop runs for every live particle in every frame.
void orbParticleImp::Move(orbParticleDataImp& p, float dt)
{
    const float dx = p.location.x - location_.x, dy = p.location.y - location_.y;
    // These raw values are used when the particle's offset from the emitter is zero on an axis.
    float radialX = p.radialAccel, radialY = p.radialAccel;
    float tangentialX = p.tangentialAccel, tangentialY = p.tangentialAccel;
    if (dx != 0.0f && dy != 0.0f) {
        // Unit vector from the emitter to the particle: radial acceleration pushes along it,
        // tangential along it turned a quarter turn.
        const float inverse = 1.0f / std::sqrt(dx * dx + dy * dy);
        const float nx = dx * inverse, ny = dy * inverse;
        radialX = nx * p.radialAccel, radialY = ny * p.radialAccel;
        tangentialX = -ny * p.tangentialAccel, tangentialY = nx * p.tangentialAccel;
    }
    p.velocity.x += (radialX + tangentialX) * dt;
    p.velocity.y += (radialY + tangentialY) * dt;
    // Gravity acts on y only, after the radial and tangential terms.
    p.velocity.y += p.gravity * dt;
    p.location.x += p.velocity.x * dt;
    p.location.y += p.velocity.y * dt;
    p.spin += p.spinDelta * dt;
    p.size += p.sizeDelta * dt;
    p.color.r += p.colorDelta.r * dt;
    p.color.g += p.colorDelta.g * dt;
    p.color.b += p.colorDelta.b * dt;
    p.color.a += p.colorDelta.a * dt;
}

void orbParticleImp::Emit(orbParticleDataImp& p)
{
    p.age = 0.0f;
    // The random draws are made in this fixed order, terminal age first, then the position, angle,
    // speed, accelerations, size, spin and colour, so a seeded generator gives the same particles.
    p.terminalAge = Random_Float(info_.particleLifeMin, info_.particleLifeMax);
    const float t = Random_Float(0.0f, 1.0f);
    // Each particle starts at a random point between where the emitter was last frame and where it
    // is now, so a moving emitter leaves an even trail.
    p.location = prevLocation_ + (location_ - prevLocation_) * t;

    // The angle is drawn across a spread centred on the direction; spread 1 gives offsets from
    // -0.5 to 0.5.
    float angle = Random_Float(0.0f, info_.spread) + (info_.direction - kHalfPi) - info_.spread * 0.5f;
    // For a relative system the motion since last frame is added, so the spread follows the
    // emitter's heading.
    if (info_.relative && prevLocation_ != location_) angle += (prevLocation_ - location_).Angle() + kHalfPi;
    const float speed = Random_Float(info_.speedMin, info_.speedMax);
    p.velocity = orbVector(std::cos(angle), std::sin(angle)) * speed;

    p.gravity = Random_Float(info_.gravityMin, info_.gravityMax);
    p.radialAccel = Random_Float(info_.radialAccelMin, info_.radialAccelMax);
    p.tangentialAccel = Random_Float(info_.tangentialAccelMin, info_.tangentialAccelMax);

    p.size = DrawVaried(info_.sizeStart, info_.sizeEnd, info_.sizeVar);
    // The delta makes the size reach sizeEnd exactly at terminal age: a drawn size of 1.5 with
    // sizeEnd 3 and terminal age 2 grows 0.75 per second.
    p.sizeDelta = (info_.sizeEnd - p.size) / p.terminalAge;
    p.spin = DrawVaried(info_.spinStart, info_.spinEnd, info_.spinVar);
    p.spinDelta = (info_.spinEnd - p.spin) / p.terminalAge;

    p.color.r = DrawVaried(info_.colorStart.r, info_.colorEnd.r, info_.colorVar);
    p.color.g = DrawVaried(info_.colorStart.g, info_.colorEnd.g, info_.colorVar);
    p.color.b = DrawVaried(info_.colorStart.b, info_.colorEnd.b, info_.colorVar);
    p.color.a = DrawVaried(info_.colorStart.a, info_.colorEnd.a, info_.alphaVar);
    // Colour deltas work like the size delta, with alpha drawn by its own variance.
    p.colorDelta = (info_.colorEnd - p.color) / p.terminalAge;
}

void orbParticleImp::Update(float dt)
{
    // Only a timed run ages; once its lifetime has passed the emitter stops, but live particles
    // carry on below.
    if (age_ >= 0.0f) {
        age_ += dt;
        if (age_ >= info_.lifetime) age_ = kStopped;
    }
    if (updateBoundingBox_) boundingBox_.Clear();

    for (int i = 0; i < count_;) {
        orbParticleDataImp& p = particles_[size_t(i)];
        p.age += dt;
        // The dead slot takes the last live record and i is not advanced, so the moved particle is
        // still aged and moved in this pass.
        if (p.age >= p.terminalAge) {
            if (listener_) listener_->OnDestroy(p.id);
            --count_;
            p = particles_[size_t(count_)];
            continue;
        }
        Move(p, dt);
        if (updateBoundingBox_) boundingBox_.Encapsulate(p.location.x, p.location.y);
        if (listener_) listener_->OnUpdate(&p, dt);
        ++i;
    }

    if (age_ != kStopped) {
        int n;
        // An emission of -1 fills the system to capacity in one frame.
        if (info_.emission == -1) {
            n = maxCount_;
            emissionResidue_ = 0.0f;
        } else {
            // The fraction left over carries to the next frame: 30 per second at dt 0.05 gives
            // 1.5, so one particle now and 0.5 kept, then 2 next frame.
            const float v = dt * float(info_.emission) + emissionResidue_;
            // Whole particles due, limited to the capacity before the conversion: a long frame at a high
            // rate can be due more than an int holds.
            const float whole = std::trunc(v);
            n = whole > 0.0f ? (whole < float(maxCount_) ? int(whole) : maxCount_) : 0;
            emissionResidue_ = v - whole;
        }
        // Emission stops at capacity; particles due beyond it are dropped, not queued.
        for (int k = 0; k < n && count_ < maxCount_; ++k) {
            orbParticleDataImp& p = particles_[size_t(count_)];
            Emit(p);
            if (updateBoundingBox_) boundingBox_.Encapsulate(p.location.x, p.location.y);
            if (listener_) listener_->OnCreate(&p);
            ++count_;
        }
    }
    // The next frame's emission interpolates from here.
    prevLocation_ = location_;
}

void orbParticleImp::MoveTo(float x, float y, bool moveParticles)
{
    const orbVector target(x, y);
    if (moveParticles) {
        const orbVector d = target - location_;
        // Live particles and the previous location shift by the same amount, so the whole system
        // moves without a trail.
        for (int i = 0; i < count_; ++i) particles_[size_t(i)].location += d;
        prevLocation_ += d;
    } else {
        // A stopped emitter jumps to the target; a running one keeps its old location as the
        // previous one, so the next emission spreads along the move.
        prevLocation_ = age_ == kStopped ? target : location_;
    }
    location_ = target;
}

// ---- Drawing ----

void orbParticleImp::Render()
{
    for (int i = 0; i < count_; ++i) {
        orbParticleDataImp& p = particles_[size_t(i)];
        const float x = p.location.x + transposition_.x, y = p.location.y + transposition_.y;
        if (listener_) {
            // A listener takes over drawing entirely; the sprite is used only without one. The
            // rotation is spin times age.
            listener_->OnRender(p.id, x, y, p.color.GetColor(), p.spin * p.age, p.size);
        } else if (sprite_) {
            sprite_->SetColor(p.color.GetColor(), -1);
            sprite_->RenderEx(x, y, p.spin * p.age, p.size, 0.0f);
        }
    }
}

// ---- Export ----

orbParticle* Particle_Create(const orbParticleInfo& info, orbSprite* sprite, int maxCount)
{
    return GuardExport("Particle_Create", [&]() -> orbParticle* {
        // Refused before System_Initiate has succeeded.
        if (!EngineInitiated()) return nullptr;
        orbParticleImp* system = new orbParticleImp(info, sprite);
        if (!system->Allocate(maxCount)) {
            // Release, not delete, because the object is reference-counted; the failure is logged
            // with the count asked for.
            system->Release();
            CLog::Instance().Error(diag::CreateParticleSystemFailed, maxCount);
            return nullptr;
        }
        return system;
    });
}

}  // namespace orb

// Particle systems: emission counts and residues, the random draws in their fixed order, deaths
// refilled from the last live particle, emitter lifetime, directions, accelerations, spreading along
// a moved emitter, bounding boxes, copies, and drawing through a sprite.
#include "objects_fixture.h"

#include <cmath>
#include <vector>

namespace orb::test {
namespace {

using ParticleTest = ObjectsTest;

// A system that lives long, moves nowhere and spawns `emission` per second.
orbParticleInfo StillInfo(int emission)
{
    orbParticleInfo info{};
    info.emission = emission;
    info.lifetime = -1;
    // Particles live 100 seconds, far longer than any test runs.
    info.particleLifeMin = info.particleLifeMax = 100;
    info.sizeStart = info.sizeEnd = 1;
    info.colorStart = info.colorEnd = orbColor(1, 1, 1, 1);
    return info;
}

// Records what the system tells its listener.
struct Recorder final : orbParticleListener {
    std::vector<float> terminalAges;  // handed out to new particles in creation order
    size_t created = 0;
    std::vector<int> updated, destroyed;
    std::vector<orbVector> velocities, renderedAt;
    void OnCreate(orbParticleData* p) override
    {
        // Overrides the terminal age of the first particles in creation order, so a test decides
        // when each dies.
        if (created < terminalAges.size()) p->GetTerminalAge() = terminalAges[created];
        velocities.push_back(p->GetVelocity());
        ++created;
    }
    // Records ids in the order the pass updates them.
    void OnUpdate(orbParticleData* p, float) override { updated.push_back(p->GetID()); }
    void OnRender(int, float x, float y, unsigned, float, float) override { renderedAt.emplace_back(x, y); }
    void OnDestroy(int id) override { destroyed.push_back(id); }
};

TEST_F(ParticleTest, EmissionCarriesItsResidueAndStopsAtCapacity)
{
    const struct {
        int emission, maxCount;
        std::vector<int> counts;
    } cases[] = {
        {10, 100, {2, 5, 7, 10}},
        {10, 6, {2, 5, 6, 6}},
        {-1, 3, {3, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        orbParticle* ps = Particle_Create(StillInfo(c.emission), nullptr, c.maxCount);
        ASSERT_NE(ps, nullptr);
        // An age of -2 marks a stopped system.
        EXPECT_FLOAT_EQ(ps->GetAge(), -2) << "created stopped";
        ps->Update(0.25f);
        EXPECT_EQ(ps->GetParticlesAlive(), 0) << "nothing before Fire";
        ps->Fire();
        std::vector<int> counts;
        for (int i = 0; i < 4; ++i) {
            ps->Update(0.25f);
            counts.push_back(ps->GetParticlesAlive());
        }
        EXPECT_EQ(counts, c.counts) << "emission " << c.emission << ", capacity " << c.maxCount;
        // Stop(true) removes the live particles at once.
        ps->Stop(true);
        EXPECT_EQ(ps->GetParticlesAlive(), 0);
        ps->Release();
    }
}

TEST_F(ParticleTest, EmissionDueBeyondTheIntRangeFillsToCapacity)
{
    orbParticle* ps = Particle_Create(StillInfo(2000000000), nullptr, 5);
    ASSERT_NE(ps, nullptr);
    ps->Fire();
    // 2e9 per second over 10 s exceeds the int range; the count still stops at capacity 5.
    ps->Update(10.0f);  // 2e10 particles due
    EXPECT_EQ(ps->GetParticlesAlive(), 5);
    ps->Release();
}

TEST_F(ParticleTest, RandomDrawsComeInTheirFixedOrder)
{
    orbParticleInfo info = StillInfo(-1);
    info.particleLifeMin = 1, info.particleLifeMax = 3;
    info.direction = 0.3f, info.spread = 0.8f;
    info.speedMin = 10, info.speedMax = 20;
    info.gravityMin = 1, info.gravityMax = 2;
    info.radialAccelMin = 3, info.radialAccelMax = 4;
    info.tangentialAccelMin = 5, info.tangentialAccelMax = 6;
    info.sizeStart = 1, info.sizeEnd = 3, info.sizeVar = 0.5f;
    info.spinStart = 2, info.spinEnd = 4, info.spinVar = 0.25f;
    info.colorStart = orbColor(0.1f, 0.2f, 0.3f, 0.4f), info.colorEnd = orbColor(0.9f, 0.8f, 0.7f, 0.6f);
    info.colorVar = 0.5f, info.alphaVar = 1.0f;

    // A freshly seeded generator repeats the system's draws in the same order: life, position,
    // angle, speed, three accelerations, size, spin, three colour channels and alpha.
    Random_Seed(4242);
    const float life = Random_Float(1, 3);
    Random_Float(0, 1);  // position along the path (the emitter did not move)
    // The spread of 0.8 is centred on direction 0.3, which is measured from straight up, hence the
    // minus pi / 2.
    const float angle = Random_Float(0, 0.8f) + (0.3f - 1.5707964f) - 0.8f * 0.5f;
    const float speed = Random_Float(10, 20);
    Random_Float(1, 2);  // gravity, radial and tangential acceleration
    Random_Float(3, 4);
    Random_Float(5, 6);
    // Each varied value ranges from its start to start + (end - start) x var: size 1 to 2, spin 2
    // to 2.5, red 0.1 to 0.5.
    const float size = Random_Float(1, 1 + 2 * 0.5f);
    const float spin = Random_Float(2, 2 + 2 * 0.25f);
    const float red = Random_Float(0.1f, 0.1f + 0.8f * 0.5f);
    Random_Float(0.2f, 0.2f + 0.6f * 0.5f);
    Random_Float(0.3f, 0.3f + 0.4f * 0.5f);
    const float alpha = Random_Float(0.4f, 0.4f + 0.2f * 1.0f);

    Random_Seed(4242);
    orbParticle* ps = Particle_Create(info, nullptr, 1);
    Recorder rec;
    ps->SetListener(&rec);
    ps->Fire();
    // With emission -1, a zero-length update fills the single slot, and OnCreate records its
    // velocity.
    ps->Update(0);
    ASSERT_EQ(rec.velocities.size(), 1u);
    EXPECT_FLOAT_EQ(rec.velocities[0].x, std::cos(angle) * speed);
    EXPECT_FLOAT_EQ(rec.velocities[0].y, std::sin(angle) * speed);

    // One more second of life shows gravity, size, spin and colour through the listener-less drawing.
    ps->SetListener(nullptr);
    // Plain Stop ends emission but keeps the live particle.
    ps->Stop();
    // Half the particle's life, so each interpolated value moves halfway to its end.
    const float dt = life * 0.5f;
    ps->Update(dt);
    ASSERT_EQ(ps->GetParticlesAlive(), 1);
    orbSprite* sprite = Sprite_Create(nullptr, 0, 0, 1, 1);
    ps->SetSprite(sprite);
    ps->Render();
    const orbColor expected =
        orbColor(red, 0, 0, alpha) + (orbColor(0.9f, 0, 0, 0.6f) - orbColor(red, 0, 0, alpha)) / life * dt;
    EXPECT_EQ(sprite->GetColor(0) >> 24, expected.GetColor() >> 24) << "alpha moved halfway to its end";
    EXPECT_EQ((sprite->GetColor(0) >> 16) & 0xFF, (expected.GetColor() >> 16) & 0xFF) << "red moved halfway";
    const orbQuad& q = QuadOf(sprite);
    const float expectedSize = size + (3 - size) / life * dt;
    // The expected angle is the spin reached after the update, multiplied by dt.
    const float rotation = (spin + (4 - spin) / life * dt) * dt;
    // The sprite is 1 x 1, so the length of its first edge equals the particle's size.
    EXPECT_NEAR(std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y), expectedSize, 1e-4);
    EXPECT_NEAR(std::atan2(q.v[1].y - q.v[0].y, q.v[1].x - q.v[0].x), rotation, 1e-4);
    sprite->Release();
    ps->Release();
}

TEST_F(ParticleTest, SeededGeneratorReproducesASystem)
{
    orbParticleInfo info = StillInfo(50);
    info.particleLifeMin = 0.2f, info.particleLifeMax = 1.5f;
    info.spread = 6.2f, info.speedMin = 20, info.speedMax = 80;
    info.gravityMin = -10, info.gravityMax = 30, info.radialAccelMin = -5, info.tangentialAccelMax = 7;
    std::vector<orbVector> runs[2];
    for (auto& run : runs) {
        // Seeding before each creation makes both runs draw the same sequence, so the rendered
        // positions must match exactly.
        Random_Seed(99);
        orbParticle* ps = Particle_Create(info, nullptr, 40);
        Recorder rec;
        ps->SetListener(&rec);
        ps->FireAt(50, 50);
        for (int i = 0; i < 30; ++i) {
            // false moves only the emitter, spreading new particles along its steps.
            ps->MoveTo(50.0f + float(i), 50, false);
            ps->Update(1.0f / 30);
        }
        ps->Render();
        run = rec.renderedAt;
        ps->Release();
    }
    ASSERT_FALSE(runs[0].empty());
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i) EXPECT_EQ(runs[0][i], runs[1][i]) << i;
}

TEST_F(ParticleTest, ADeadParticlesSlotIsRefilledAndUpdatedInTheSamePass)
{
    orbParticle* ps = Particle_Create(StillInfo(-1), nullptr, 3);
    Recorder rec;
    // Particle 0 dies at 0.5 s; the other two live 10 s.
    rec.terminalAges = {0.5f, 10, 10};
    ps->SetListener(&rec);
    ps->Fire();
    ps->Update(0);
    ps->Stop();
    rec.updated.clear();
    // Particle 0 dies at 0.5; the last particle, id 2, moves into its slot and is updated there,
    // then id 1 is updated.
    ps->Update(0.5f);
    EXPECT_EQ(rec.destroyed, std::vector<int>{0});
    EXPECT_EQ(rec.updated, (std::vector<int>{2, 1})) << "the last particle moved into slot 0 and was updated there";
    EXPECT_EQ(ps->GetParticlesAlive(), 2);
    ps->Release();
}

TEST_F(ParticleTest, EmitterLifetimeEndsEmission)
{
    orbParticleInfo info = StillInfo(100);
    info.lifetime = 1;
    orbParticle* ps = Particle_Create(info, nullptr, 1000);
    ps->Fire();
    EXPECT_FLOAT_EQ(ps->GetAge(), 0);
    ps->Update(0.6f);
    const int afterFirst = ps->GetParticlesAlive();
    // 0.6 s at 100 per second gives 60.
    EXPECT_EQ(afterFirst, 60);
    ps->Update(0.5f);
    // Age 1.1 passes the lifetime of 1, so the system stops with age -2.
    EXPECT_FLOAT_EQ(ps->GetAge(), -2) << "lifetime reached";
    EXPECT_EQ(ps->GetParticlesAlive(), afterFirst) << "the stopping update spawns nothing";
    ps->GetParticleInfo()->lifetime = -1;
    ps->Fire();
    // With lifetime -1, Fire sets the age to -1.
    EXPECT_FLOAT_EQ(ps->GetAge(), -1) << "firing forever";
    ps->Release();
}

TEST_F(ParticleTest, DirectionsAndAccelerations)
{
    orbParticleInfo info = StillInfo(-1);
    info.speedMin = info.speedMax = 10;
    orbParticle* up = Particle_Create(info, nullptr, 1);
    Recorder rec;
    up->SetListener(&rec);
    up->Fire();
    up->Update(0);
    ASSERT_EQ(rec.velocities.size(), 1u);
    EXPECT_NEAR(rec.velocities[0].x, 0, 1e-5) << "direction 0 points up the screen";
    // Direction 0 with speed 10 gives velocity (0, -10).
    EXPECT_FLOAT_EQ(rec.velocities[0].y, -10);
    up->Release();

    // A particle on the emitter's own column gets both accelerations on both axes.
    info.speedMin = info.speedMax = 0;
    info.radialAccelMin = info.radialAccelMax = 2;
    info.tangentialAccelMin = info.tangentialAccelMax = 3;
    orbParticle* ps = Particle_Create(info, nullptr, 1);
    Recorder at;
    ps->SetListener(&at);
    ps->FireAt(10, 20);
    ps->Update(0);
    ps->Stop();
    // Radial 2 plus tangential 3 on each axis moves the particle 5 in one second, from 10, 20 to
    // 15, 25.
    ps->Update(1);
    ps->Render();
    ASSERT_EQ(at.renderedAt.size(), 1u);
    EXPECT_EQ(at.renderedAt[0], orbVector(15, 25));
    ps->Release();
}

TEST_F(ParticleTest, MovingEmitterSpreadsNewParticlesAlongItsPath)
{
    orbParticle* ps = Particle_Create(StillInfo(-1), nullptr, 50);
    Recorder rec;
    ps->SetListener(&rec);
    ps->TrackBoundingBox(true);
    // With no particles, the box is clean.
    EXPECT_TRUE(ps->GetBoundingBox().IsClean()) << "no particles, clean box";
    ps->Fire();
    // While firing, moving from 0, 0 to 100, 0 places the 50 new particles along that segment.
    ps->MoveTo(100, 0, false);
    ps->Update(0);
    ps->Render();
    ASSERT_EQ(rec.renderedAt.size(), 50u);
    float minX = 1e9f, maxX = -1e9f;
    for (const orbVector& p : rec.renderedAt) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 100);
        EXPECT_EQ(p.y, 0);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    }
    EXPECT_GT(maxX - minX, 50) << "spread along the segment, not bunched at one end";
    const orbRect box = ps->GetBoundingBox();
    EXPECT_FLOAT_EQ(box.x1, minX);
    EXPECT_FLOAT_EQ(box.x2, maxX);

    // Moving the particles along spawns nothing on the way and keeps their spacing.
    ps->Stop();
    // true also moves the live particles with the emitter, spawning none because the system is
    // stopped.
    ps->MoveTo(200, 10, true);
    rec.renderedAt.clear();
    // Transpose offsets the drawing by 1, 1, so y 10 shows at 11.
    ps->Transpose(1, 1);
    ps->Render();
    EXPECT_FLOAT_EQ(rec.renderedAt[0].y, 11);
    float x, y;
    ps->GetPosition(&x, &y);
    // The emitter's position excludes the transposition.
    EXPECT_FLOAT_EQ(x, 200);

    // A stopped emitter jumps: the next burst starts at the new place only.
    ps->Stop(true);
    ps->MoveTo(300, 0, false);
    ps->Fire();
    ps->Update(0);
    rec.renderedAt.clear();
    ps->Transpose(0, 0);
    ps->Render();
    for (const orbVector& p : rec.renderedAt) EXPECT_EQ(p.x, 300);
    ps->Release();
}

TEST_F(ParticleTest, ClonesOwnTheirParticlesAndShareTheSprite)
{
    orbSprite* sprite = Sprite_Create(nullptr, 0, 0, 1, 1);
    orbParticle* ps = Particle_Create(StillInfo(-1), sprite, 5);
    ps->Fire();
    ps->Update(0);
    orbParticle* copy = ps->Clone();
    // The caller's reference, the system's and the clone's make 3.
    EXPECT_EQ(sprite->refCount, 3);
    EXPECT_EQ(copy->GetParticlesAlive(), 5);
    // The clone's particles are its own: stopping them leaves the original's 5.
    copy->Stop(true);
    EXPECT_EQ(ps->GetParticlesAlive(), 5);
    copy->Release();
    ps->Release();
    EXPECT_EQ(sprite->refCount, 1);
    sprite->Release();
}

TEST_F(ParticleTest, SpriteDrawsEachParticleInItsColour)
{
    orbTexture* white = Texture_Create(4, 4);
    white->FillColor(0xFFFFFFFF);
    orbSprite* sprite = Sprite_Create(white, 0, 0, 0, 0);
    orbParticleInfo info = StillInfo(-1);
    info.colorStart = info.colorEnd = orbColor(0xFFFF0000);
    orbParticle* ps = Particle_Create(info, sprite, 1);
    ps->FireAt(40, 30);
    ps->Update(0);
    ps->Transpose(10, 0);
    Frame([&] { ps->Render(); });
    // Fired at 40, 30 and transposed by 10, the particle draws from x 50, so (51, 31) is red and
    // (41, 31) is empty.
    EXPECT_EQ(Rgb(Pixel(51, 31)), 0xFF0000u);
    EXPECT_EQ(Rgb(Pixel(41, 31)), 0u) << "drawn at the transposed place";
    ps->Release();
    sprite->Release();
    white->Release();
}

}  // namespace
}  // namespace orb::test

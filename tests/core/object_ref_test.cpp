// Owned references: the new reference is always taken before the old one is dropped, and every
// reference a holder took is given back exactly once.
#include <gtest/gtest.h>

#include <orbanix/refcounter.h>

#include "core/object_ref.h"

namespace orb {
namespace {

struct Counted : orbRefCounter {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};

TEST(ObjectRefTest, HoldingTheObjectAlreadyHeldKeepsItAlive)
{
    int deaths = 0;
    Counted* only = new Counted(&deaths);  // the slot owns its one reference
    Counted* slot = only;
    HoldRef(slot, only);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(only->refCount, 1);
    Counted* other = new Counted(&deaths);
    HoldRef(slot, other);
    EXPECT_EQ(deaths, 1);  // `only` went with its last reference
    EXPECT_EQ(other->refCount, 2);
    other->Release();
    DropRef(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(deaths, 2);
    DropRef(slot);  // null stays null
}

TEST(ObjectRefTest, CopiesMovesAdoptionAndDetachCountOnce)
{
    int deaths = 0;
    Counted* object = new Counted(&deaths);
    {
        auto owner = CRef<Counted>::Adopt(object);
        EXPECT_EQ(object->refCount, 1);
        CRef<Counted> copy = owner;
        auto shared = CRef<Counted>::Share(object);
        EXPECT_EQ(object->refCount, 3);
        CRef<Counted> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(object->refCount, 3);
        moved = moved;  // self-assignment keeps the reference
        shared = std::move(moved);
        EXPECT_EQ(object->refCount, 2);
        Counted* detached = shared.Detach();
        EXPECT_EQ(detached, object);
        detached->Release();
        EXPECT_EQ(object->refCount, 1);
    }
    EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace orb

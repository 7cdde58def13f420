/*
 * Follows the lifetime of a singleton that exists only while some handle holds it, using a type
 * that counts its living instances. The counters are static and shared by both tests, so every
 * handle has to be gone when a test ends.
 */
#include "vek/core/weaksingleton.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct Counted
{
    static int alive;
    static int built;
    int value = 0;
    Counted()
    {
        ++alive;
        ++built;
    }
    ~Counted() { --alive; }
};
int Counted::alive = 0;
int Counted::built = 0;

}  // namespace

TEST(WeakSingleton, LivesWhileAHandleHoldsIt)
{
    using Service = vek::core::WeakSingleton<Counted>;
    {
        Service::Ptr a(vek::core::acquire);
        a->value = 7;
        Service::Ptr b(vek::core::acquire);
        EXPECT_EQ(b->value, 7) << "two handles must share one instance";
        EXPECT_EQ(Counted::alive, 1);
    }
    // The block's end released both handles, and the second release destroyed the instance.
    EXPECT_EQ(Counted::alive, 0) << "the instance must go with its last handle";
    Service::Ptr fresh(vek::core::acquire);
    EXPECT_EQ(fresh->value, 0) << "a new instance must not carry the old state";
}

TEST(WeakSingleton, MovedFromHandleAcquiresAgain)
{
    using Service = vek::core::WeakSingleton<Counted>;
    Service::Ptr a(vek::core::acquire);
    a->value = 3;
    Service::Ptr b(std::move(a));
    // Deliberate use after the move: b still holds the instance, so a must reach the same 3.
    EXPECT_EQ(a->value, 3) << "the moved-from handle must re-acquire the live instance";
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(Counted::alive, 1);
}

/*
 * Pins down both states of CheckedPtr: an empty one tests false and throws ResException from * and
 * -> with a fixed message, and a filled one shares ownership with the shared_ptr it was built
 * from.
 */
#include "vek/core/checkedptr.hpp"

#include <gtest/gtest.h>

#include <memory>

TEST(CheckedPtr, EmptyDereferenceThrowsTheExactText)
{
    vek::core::CheckedPtr<int> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty.isNull());
    try {
        (void)*empty;
        FAIL() << "dereferencing an empty reference must throw";
    } catch (const vek::cmn::ResException& e) {
        EXPECT_STREQ(e.what(), "CheckedPtr: Null pointer dereferenced.");
    }
    EXPECT_THROW((void)empty.operator->(), vek::cmn::ResException);
}

TEST(CheckedPtr, SharesItsObjectBeyondTheService)
{
    vek::core::CheckedPtr<int> held;
    {
        auto owner = std::make_shared<int>(41);
        // The owner dies at the end of this block, so from then on held alone keeps the int alive.
        held = vek::core::CheckedPtr<int>(owner);
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, 41);
}

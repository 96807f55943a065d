// The simulated address space the other tests trust to catch a stray access.
#include <gtest/gtest.h>

#include <cstdint>

#include "simhost/SimHost.h"

using orbisight::HostAddress;
using orbisight::sim::SimMemory;
using Access = SimMemory::Access;

TEST(SimMemory, RefusesEmptyOverlappingAndWrappingBlocks)
{
    SimMemory m;
    ASSERT_EQ(0x1000u, m.Map(0x1000, 0x100));
    struct Case {
        HostAddress base;
        std::uint32_t size;
        HostAddress expected;
    } const cases[] = {
        {0x2000, 0, 0},               // empty
        {0x1000, 0x10, 0},            // the same base again
        {0x0F80, 0x81, 0},            // runs into the block
        {0x10FF, 0x10, 0},            // starts in its last byte
        {0x1040, 0x10, 0},            // inside it
        {0x0F00, 0x400, 0},           // around it
        {0xFFFFFF00, 0x101, 0},       // past the end of the address space
        {0x0F80, 0x80, 0x0F80},       // right before it
        {0x1100, 0x10, 0x1100},       // right after it
        {0xFFFFFF00, 0x100, 0xFFFFFF00},  // up to the very end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, m.Map(c.base, c.size)) << std::hex << c.base << " + " << c.size;
    }
}

// An entry of 20 bytes read at 0x1000004C once looked unreadable (and its
// reads faulted) because a smaller block inside the larger one answered for
// the address: with overlaps refused, each address has one block.
TEST(SimMemory, AnAddressBelongsToItsOneBlock)
{
    SimMemory m;
    ASSERT_NE(0u, m.Map(0x10000000, 0x100));
    EXPECT_EQ(0u, m.Map(0x10000040, 0x0E));
    EXPECT_TRUE(m.IsReadable(0x1000004C, 20));
    std::uint8_t entry[20];
    EXPECT_TRUE(m.Read(0x1000004C, entry, 20));
    EXPECT_EQ(0, m.faults);
    EXPECT_FALSE(m.IsReadable(0x100000F0, 20));
    EXPECT_FALSE(m.Read(0x100000F0, entry, 20));
    EXPECT_EQ(1, m.faults);
    EXPECT_EQ(0x100000F0u, m.lastFault);
}

TEST(SimMemory, ReadOnlyAndNoAccessBlocksRefuseWithoutAFault)
{
    struct Case {
        Access access;
        bool readable, writable;
    } const cases[] = {
        {Access::ReadWrite, true, true},
        {Access::ReadOnly, true, false},
        {Access::None, false, false},
    };
    for (const Case& c : cases) {
        SimMemory m;
        ASSERT_NE(0u, m.Map(0x2000, 0x10, c.access));
        const std::uint32_t seed = 0x11223344;
        ASSERT_TRUE(m.Poke(0x2000, &seed, 4));
        EXPECT_EQ(c.readable, m.IsReadable(0x2000, 4));
        EXPECT_EQ(c.writable, m.IsWritable(0x2000, 4));
        EXPECT_EQ(c.readable ? seed : 0u, m.Get<std::uint32_t>(0x2000));
        EXPECT_EQ(c.writable, m.Put<std::uint32_t>(0x2000, 7));
        std::uint32_t now = 0;
        ASSERT_TRUE(m.Peek(0x2000, &now, 4));
        EXPECT_EQ(c.writable ? 7u : seed, now);
        EXPECT_EQ(0, m.faults);
        EXPECT_EQ((c.readable ? 0 : 1) + (c.writable ? 0 : 1), m.refused);
    }
    SimMemory m;
    ASSERT_NE(0u, m.Map(0x2000, 0x10, Access::ReadOnly));
    EXPECT_TRUE(m.SetAccess(0x2000, Access::ReadWrite));
    EXPECT_TRUE(m.Put<std::uint32_t>(0x2000, 7));
    EXPECT_FALSE(m.SetAccess(0x2004, Access::None));
}

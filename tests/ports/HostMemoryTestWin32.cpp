// The host memory adapter in a real Windows process: pages made unmapped,
// read-only, no-access or guard pages, also behind the adapter's back after it
// has answered for them in the same frame, must give failed results, never a fault.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "ports/win32/Win32Adapters.h"

using namespace orbisight;

namespace {

constexpr std::uint32_t kPage = 0x1000;

HostAddress AddressOf(const void* p) { return static_cast<HostAddress>(reinterpret_cast<std::uintptr_t>(p)); }

// Three committed read-write pages filled with 0x11, 0x22, 0x33.
struct Pages {
    Pages()
    {
        base = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 3 * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        for (int i = 0; i < 3; ++i) std::memset(base + i * kPage, 0x11 * (i + 1), kPage);
        memory.Start();
    }
    ~Pages()
    {
        memory.Stop();
        VirtualFree(base, 0, MEM_RELEASE);
    }
    HostAddress Page(int i) const { return AddressOf(base + i * kPage); }
    void Protect(int page, DWORD protection)
    {
        DWORD old = 0;
        ASSERT_TRUE(VirtualProtect(base + page * kPage, kPage, protection, &old));
    }

    std::uint8_t* base = nullptr;
    Win32HostMemory memory;
};

}  // namespace

TEST(Win32HostMemory, ChecksAndCopiesFollowThePagesProtection)
{
    struct Case {
        const char* what;
        DWORD protection;
        bool readable, writable;
    } const cases[] = {
        {"read-write", PAGE_READWRITE, true, true},
        {"read-only", PAGE_READONLY, true, false},
        {"code", PAGE_EXECUTE_READ, true, false},
        {"no access", PAGE_NOACCESS, false, false},
        {"guard page", PAGE_READWRITE | PAGE_GUARD, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pages p;
        p.Protect(1, c.protection);
        std::uint8_t buffer[16] = {};
        const std::uint8_t ones[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(c.readable, p.memory.IsReadable(p.Page(1) + 8, 16));
        EXPECT_EQ(c.writable, p.memory.IsWritable(p.Page(1) + 8, 16));
        EXPECT_EQ(c.readable, p.memory.Read(p.Page(1) + 8, buffer, 16));
        if (c.readable) {
            EXPECT_EQ(0x22, buffer[15]);
        }
        EXPECT_EQ(c.writable, p.memory.Write(p.Page(1) + 8, ones, 16));
        // A range that only begins on the good page fails as a whole: nothing of it is written.
        EXPECT_EQ(c.writable, p.memory.Write(p.Page(1) - 8, ones, 16));
        p.Protect(1, PAGE_READWRITE);  // also clears a guard the checks left alone
        EXPECT_EQ(c.writable ? 1 : 0x11, p.base[kPage - 8]);
        EXPECT_EQ(c.writable ? 1 : 0x22, p.base[kPage + 8]);
    }
}

TEST(Win32HostMemory, UnmappedNullAndWrappingRangesFail)
{
    Pages p;
    std::uint8_t buffer[8] = {};
    void* reserved = VirtualAlloc(nullptr, kPage, MEM_RESERVE, PAGE_NOACCESS);
    EXPECT_FALSE(p.memory.Read(AddressOf(reserved), buffer, 4));
    EXPECT_FALSE(p.memory.Write(AddressOf(reserved), buffer, 4));
    EXPECT_FALSE(p.memory.IsReadable(0, 4));
    EXPECT_FALSE(p.memory.Read(0, buffer, 4));
    EXPECT_FALSE(p.memory.Read(0xFFFFFFFC, buffer, 8));
    EXPECT_EQ(0u, p.memory.Get<std::uint32_t>(AddressOf(reserved)));
    EXPECT_FALSE(p.memory.Put<std::uint32_t>(AddressOf(reserved), 7));
    VirtualFree(reserved, 0, MEM_RELEASE);
}

// A page the host takes away after the adapter has answered for it is caught
// by the copy itself; the answers are then asked again.
TEST(Win32HostMemory, ChangesBehindTheAnswersOfAFrameFailWithoutAFault)
{
    Pages p;
    std::uint8_t buffer[4] = {};
    const std::uint8_t data[4] = {9, 9, 9, 9};
    ASSERT_TRUE(p.memory.IsWritable(p.Page(0), 3 * kPage));
    const std::uint32_t asked = p.memory.Queries();
    EXPECT_TRUE(p.memory.IsReadable(p.Page(2) + 100, 4));
    EXPECT_EQ(asked, p.memory.Queries()) << "the same region is not asked about twice in a frame";

    p.Protect(1, PAGE_READONLY);
    EXPECT_FALSE(p.memory.Write(p.Page(1), data, 4));
    EXPECT_EQ(0x22, p.base[kPage]);
    p.Protect(1, PAGE_NOACCESS);
    EXPECT_FALSE(p.memory.Read(p.Page(1), buffer, 4));
    ASSERT_TRUE(VirtualFree(p.base + 2 * kPage, kPage, MEM_DECOMMIT));
    EXPECT_FALSE(p.memory.Read(p.Page(2), buffer, 4));
    EXPECT_TRUE(p.memory.Read(p.Page(0), buffer, 4));
    EXPECT_EQ(0x11, buffer[0]);

    p.memory.NewFrame();
    EXPECT_FALSE(p.memory.IsReadable(p.Page(1), 4));
    EXPECT_FALSE(p.memory.IsReadable(p.Page(2), 4));
    p.Protect(1, PAGE_READWRITE);
    p.memory.NewFrame();
    EXPECT_TRUE(p.memory.Write(p.Page(1), data, 4));
    EXPECT_EQ(9, p.base[kPage]);
}

// Answers that grant access, or tell of memory not committed, are kept across
// frames for a while; answers that refuse access to committed pages are asked
// again in the next frame.
TEST(Win32HostMemory, GrantingAnswersOutliveTheirFrameRefusingOnesDoNot)
{
    Pages p;
    p.Protect(2, PAGE_NOACCESS);
    void* reserved = VirtualAlloc(nullptr, kPage, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_TRUE(p.memory.IsReadable(p.Page(0), 4));
    ASSERT_FALSE(p.memory.IsReadable(p.Page(2), 4));
    ASSERT_FALSE(p.memory.IsReadable(AddressOf(reserved), 4));
    std::uint32_t asked = p.memory.Queries();
    for (std::uint32_t i = 0; i < Win32HostMemory::kKeepUncommittedFrames / 2; ++i) p.memory.NewFrame();
    EXPECT_TRUE(p.memory.IsReadable(p.Page(0), 4));
    EXPECT_FALSE(p.memory.IsReadable(AddressOf(reserved), 4));
    EXPECT_EQ(asked, p.memory.Queries());
    EXPECT_FALSE(p.memory.IsReadable(p.Page(2), 4));
    EXPECT_EQ(asked + 1, p.memory.Queries());

    for (std::uint32_t i = 0; i < Win32HostMemory::kKeepUncommittedFrames; ++i) p.memory.NewFrame();
    asked = p.memory.Queries();
    EXPECT_FALSE(p.memory.IsReadable(AddressOf(reserved), 4));
    EXPECT_EQ(asked + 1, p.memory.Queries()) << "memory not committed is asked about again within a second";
    for (std::uint32_t i = 0; i < Win32HostMemory::kKeepGrantedFrames; ++i) p.memory.NewFrame();
    asked = p.memory.Queries();
    EXPECT_TRUE(p.memory.IsReadable(p.Page(0), 4));
    EXPECT_EQ(asked + 1, p.memory.Queries()) << "and readable memory within ten";
    VirtualFree(reserved, 0, MEM_RELEASE);
}

// A page that became a guard page after the answer: the copy fails, and the
// page is a guard page again afterwards, as the host made it.
TEST(Win32HostMemory, AGuardPageMetByTheCopyKeepsItsGuard)
{
    Pages p;
    std::uint8_t buffer[4] = {};
    ASSERT_TRUE(p.memory.IsReadable(p.Page(1), 4));
    p.Protect(1, PAGE_READWRITE | PAGE_GUARD);
    EXPECT_FALSE(p.memory.Read(p.Page(1), buffer, 4));
    MEMORY_BASIC_INFORMATION info;
    ASSERT_NE(0u, VirtualQuery(p.base + kPage, &info, sizeof info));
    EXPECT_NE(0u, info.Protect & PAGE_GUARD);
    EXPECT_FALSE(p.memory.Read(p.Page(1), buffer, 4)) << "asked again after the failed copy: a guard page";
}

/*
 * Checks how the module finds its way through the host's memory: the walk along the host's linked
 * list of loaded modules, and the choice of the active view's record. Two small fixtures lay out
 * the host's structures at fixed addresses in a simulated memory, and a test then damages or
 * varies them before calling the scan or the lookup. The view tests fill the address table by
 * hand, so they do not depend on the module scan. Where a test expects zero faults, it demands
 * that bad addresses were rejected before being read, not merely survived.
 */
#include <gtest/gtest.h>

#include "host/HostInterface.h"
#include "simhost/SimHost.h"

using namespace orbisight;
using orbisight::sim::SimMemory;

namespace {

// A host executable section with the fixed slots, and a module list built on demand.
struct ModuleList {
    SimMemory memory;
    // Entries lie 0x1000 apart, with the name text 0x100 past its entry, so blocks never overlap
    // and an overrun lands in unmapped space.
    HostAddress next = 0x10000000;

    ModuleList() { memory.Map(0x47D000, 0x1000); }

    // Builds one 20-byte list entry: the next link at +0, the name's address at +4, the module's
    // base at +12. The link is left unset, so a test must call Link and Head itself before
    // scanning.
    HostAddress Entry(const char* name, HostAddress base)
    {
        const HostAddress entry = memory.Map(next, 20);
        const HostAddress text = memory.MapString(next + 0x100, name);
        memory.Put<std::uint32_t>(entry + 4, text);
        memory.Put<std::uint32_t>(entry + 12, base);
        next += 0x1000;
        return entry;
    }
    void Link(HostAddress from, HostAddress to) { memory.Put<std::uint32_t>(from, to); }
    void Head(HostAddress entry) { memory.Put<std::uint32_t>(kModuleListHeadAddress, entry); }
};

}  // namespace

TEST(ScanHostModules, FindsBothModulesIgnoringCaseAndSetsTheirAddresses)
{
    ModuleList list;
    const HostAddress a = list.Entry("FS9.EXE", 0x400000);
    const HostAddress b = list.Entry("g3d.dll", 0x20000000);
    const HostAddress c = list.Entry("Global.Dll", 0x30000000);
    list.Link(a, b);
    list.Link(b, c);
    list.Head(a);
    // Nothing is mapped at 0x1234: the scan has to copy the slot's value without following it, or
    // the fault count below would not stay zero.
    list.memory.Put<std::uint32_t>(kViewManagerAddress, 0x1234);

    HostModuleTable t{};
    ScanHostModules(list.memory, t);
    EXPECT_EQ(a, t.moduleListHead);
    EXPECT_EQ(0x1234u, t.viewManager);
    EXPECT_EQ(kViewLayoutAddress, t.viewLayoutAddress);
    EXPECT_EQ(0x20000000u, t.g3dBase);
    EXPECT_EQ(0x20000000u + 0xA5E30, t.g3dGroundData);
    EXPECT_EQ(0x20000000u + 0xAEA50, t.g3dProjection);
    EXPECT_EQ(0x30000000u, t.globalBase);
    // The addresses inside the module are its base plus fixed offsets, for example 0x30000000 +
    // 0x3000 here.
    EXPECT_EQ(0x30003000u, t.globalCameraBlock);
    EXPECT_EQ(0x300035B0u, t.globalEyePosition);
    EXPECT_EQ(0x300035C8u, t.globalEyeOrientation);
    EXPECT_EQ(0, list.memory.faults);
}

TEST(ScanHostModules, HostileLists)
{
    {  // unreadable head
        ModuleList list;
        list.Head(0x66600000);
        HostModuleTable t{};
        // A leftover value, so the zero expected below shows that the scan clears the field and
        // does not just leave it alone.
        t.moduleListHead = 5;
        ScanHostModules(list.memory, t);
        EXPECT_EQ(0u, t.moduleListHead);
        EXPECT_EQ(0u, t.g3dBase);
        EXPECT_EQ(0, list.memory.faults);
    }
    {  // an unreadable entry ends the walk
        ModuleList list;
        const HostAddress a = list.Entry("G3D.DLL", 0x20000000);
        list.Link(a, 0x66600000);
        list.Head(a);
        HostModuleTable t{};
        ScanHostModules(list.memory, t);
        EXPECT_EQ(0x20000000u, t.g3dBase);
        EXPECT_EQ(0u, t.globalBase);
        EXPECT_EQ(0, list.memory.faults);
    }
    {  // an entry that would run past the end of the address space ends the walk
        ModuleList list;
        const HostAddress a = list.Entry("G3D.DLL", 0x20000000);
        list.memory.Map(0xFFFFFF00, 0x100);  // the last bytes of the address space
        // Only the link and the name's address lie in mapped bytes; the base at +12 would wrap
        // round to address 4. An end computed in 32 bits comes out as 0xC, below the start, so a
        // plain comparison of the end would accept the entry.
        list.Link(a, 0xFFFFFFF8);  // its 20 bytes would run on to 0xC
        list.Head(a);
        HostModuleTable t{};
        ScanHostModules(list.memory, t);
        EXPECT_EQ(0x20000000u, t.g3dBase);
        EXPECT_EQ(0u, t.globalBase);
        EXPECT_EQ(0, list.memory.faults);
    }
    {  // a cycle without GLOBAL.DLL ends
        ModuleList list;
        const HostAddress a = list.Entry("A.DLL", 1);
        const HostAddress b = list.Entry("B.DLL", 2);
        list.Link(a, b);
        // Neither name is wanted, so finding both modules cannot stop the walk; it needs a bound
        // of its own, and without one this test would hang.
        list.Link(b, a);
        list.Head(a);
        HostModuleTable t{};
        ScanHostModules(list.memory, t);
        EXPECT_EQ(0u, t.g3dBase);
    }
    {  // a name pointer into nothing, a name running off its mapping, a longer name
        ModuleList list;
        const HostAddress a = list.Entry("G3D.DLLX", 7);
        const HostAddress b = list.Entry("x", 8);
        list.memory.Put<std::uint32_t>(b + 4, 0x66600000);
        const HostAddress c = list.Entry("GLOBAL.DLL", 0x30000000);
        list.memory.Map(0x70000000, 3);
        list.memory.Write(0x70000000, "G3D", 3);  // no terminator before the end of the block
        const HostAddress d = list.Entry("y", 9);
        list.memory.Put<std::uint32_t>(d + 4, 0x70000000);
        // GLOBAL.DLL is linked last, behind the three bad names, so finding its base proves that a
        // bad name skips its entry and does not end the walk.
        list.Link(a, b);
        list.Link(b, d);
        list.Link(d, c);
        list.Head(a);
        HostModuleTable t{};
        ScanHostModules(list.memory, t);
        EXPECT_EQ(0u, t.g3dBase);
        EXPECT_EQ(0x30000000u, t.globalBase);
        EXPECT_EQ(0, list.memory.faults);
    }
}

TEST(ScanHostModules, AFoundBaseIsNotLookedUpAgain)
{
    ModuleList list;
    const HostAddress a = list.Entry("G3D.DLL", 0x20000000);
    const HostAddress b = list.Entry("G3D.DLL", 0x21000000);
    list.Link(a, b);
    list.Head(a);
    HostModuleTable t{};
    ScanHostModules(list.memory, t);
    // Two rules meet in the one check below: the first of two equal names wins (not 0x21000000),
    // and a later scan keeps the base it has, even when the entry now says 0x22000000.
    list.memory.Put<std::uint32_t>(a + 12, 0x22000000);
    ScanHostModules(list.memory, t);
    EXPECT_EQ(0x20000000u, t.g3dBase);
}

namespace {

struct ViewManager {
    SimMemory memory;
    HostModuleTable table{};
    HostAddress manager = 0x50000000;
    HostAddress nextObject = 0x51000000;

    ViewManager()
    {
        memory.Map(0x47D000, 0x1000);
        memory.Map(manager, 0x100);
        table.viewManager = manager;
        table.viewLayoutAddress = kViewLayoutAddress;
    }
    // A view is an object whose word at +0x18 points to its record, and the record holds the kind
    // at +0x20. Returns the object, which is what the layout arrays list; FindActiveView answers
    // with the record.
    HostAddress View(std::int32_t kind)
    {
        const HostAddress object = memory.Map(nextObject, 0x20);
        const HostAddress record = memory.Map(nextObject + 0x100, kViewRecordSize);
        memory.Put<std::uint32_t>(object + 0x18, record);
        memory.Put<std::int32_t>(record + 0x20, kind);
        nextObject += 0x1000;
        return object;
    }
    HostAddress RecordOf(HostAddress object) { return memory.Get<std::uint32_t>(object + 0x18); }
    // Selects a layout and fills its array: the array's address goes to the manager at offset, the
    // number of views to offset + 8. A negative count means the real number of objects; a larger
    // one makes the manager claim more than is mapped.
    void Layout(std::uint32_t layout, std::uint32_t offset, std::vector<HostAddress> objects, std::int32_t count = -1)
    {
        memory.Put<std::uint32_t>(kViewLayoutAddress, layout);
        const HostAddress array = memory.Map(0x52000000 + offset * 0x1000, 4 * std::max<std::size_t>(1, objects.size()));
        for (std::size_t i = 0; i < objects.size(); ++i) memory.Put<std::uint32_t>(array + 4 * i, objects[i]);
        memory.Put<std::uint32_t>(manager + offset, array);
        memory.Put<std::int32_t>(manager + offset + 8, count < 0 ? static_cast<std::int32_t>(objects.size()) : count);
    }
};

}  // namespace

TEST(FindActiveView, EachLayoutSelectsItsArrayAndTheFirstKnownKind)
{
    struct Case { std::uint32_t layout; std::uint32_t offset; };
    for (const Case c : {Case{3, 0x20}, Case{4, 0x30}, Case{5, 0x40}}) {
        ViewManager vm;
        const HostAddress map = vm.View(7);       // 2D panel: skipped
        const HostAddress vc = vm.View(2);
        const HostAddress spot = vm.View(4);
        // Both vc and spot have known kinds, so the expected answer also fixes the order: the
        // first match in the array wins.
        vm.Layout(c.layout, c.offset, {map, vc, spot});
        EXPECT_EQ(vm.RecordOf(vc), FindActiveView(vm.memory, vm.table)) << c.layout;
        EXPECT_EQ(0, vm.memory.faults);
    }
    for (std::int32_t kind : {1, 2, 3, 4, 1250}) {
        ViewManager vm;
        const HostAddress v = vm.View(kind);
        vm.Layout(4, 0x30, {v});
        EXPECT_EQ(vm.RecordOf(v), FindActiveView(vm.memory, vm.table)) << kind;
    }
}

TEST(FindActiveView, NoneCases)
{
    {  // no manager
        ViewManager vm;
        vm.table.viewManager = 0;
        EXPECT_EQ(0u, FindActiveView(vm.memory, vm.table));
    }
    {  // unknown layout
        ViewManager vm;
        // Offset 0x40 is layout 5's array and holds a usable view, so only the layout number 6 can
        // be the reason for finding nothing.
        vm.Layout(6, 0x40, {vm.View(2)});
        EXPECT_EQ(0u, FindActiveView(vm.memory, vm.table));
    }
    {  // only unknown kinds
        ViewManager vm;
        // 1251 lies just past 1250, the highest kind accepted in the test above.
        vm.Layout(3, 0x20, {vm.View(0), vm.View(1251)});
        EXPECT_EQ(0u, FindActiveView(vm.memory, vm.table));
    }
    {  // a count larger than the array, null and dangling objects
        ViewManager vm;
        const HostAddress dangling = vm.View(2);
        // The object stays mapped and still points to its record, whose kind would have been
        // accepted; only the check of the record's address can turn it down.
        vm.memory.Unmap(vm.RecordOf(dangling));
        // The array has 8 mapped bytes for two objects, so from the third of the claimed million
        // on, the slot itself is unreadable and must be checked before it is read.
        vm.Layout(3, 0x20, {0, dangling}, 1000000);
        EXPECT_EQ(0u, FindActiveView(vm.memory, vm.table));
        EXPECT_EQ(0, vm.memory.faults);
    }
}

/*
 * Finds modules and the current view record by following pointers through the host's own memory.
 * ScanHostModules fills a HostModuleTable, and FindActiveView then starts from the view manager
 * and layout addresses kept there. Ranges are tested with IsReadable before a plain Get, because a
 * pointer found in the host may lead nowhere. Zero stands for "not found" throughout.
 */
#include "shell/HostInterface.h"

namespace orbisight {

namespace {

// Covers the fields read from an entry: next at 0, name at 4 and base at 12, four bytes each.
constexpr std::uint32_t kModuleEntrySize = 20;

// Compares a NUL-terminated host string with a name, ignoring ASCII case,
// reading one byte at a time so that a name at the end of a mapping is safe.
bool HostNameEquals(HostMemory& memory, HostAddress address, const char* name)
{
    if (address == 0) return false;
    for (std::uint32_t i = 0;; ++i) {
        if (!memory.IsReadable(address + i, 1)) return false;
        char c = memory.Get<char>(address + i);
        char n = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (n >= 'a' && n <= 'z') n = static_cast<char>(n - 'a' + 'A');
        // Also ends the loop when one string is shorter, so name is not read past its NUL.
        if (c != n) return false;
        if (c == '\0') return true;
    }
}

}  // namespace

// Bases already in the table are kept, so a repeated scan looks just for those still zero. The
// list head and view manager are read afresh each time.
void ScanHostModules(HostMemory& memory, HostModuleTable& table)
{
    table.moduleListHead = memory.GetChecked<std::uint32_t>(kModuleListHeadAddress);
    table.viewManager = memory.GetChecked<std::uint32_t>(kViewManagerAddress);
    table.viewLayoutAddress = kViewLayoutAddress;

    if (!memory.IsReadable(table.moduleListHead, kModuleEntrySize)) {
        table.moduleListHead = 0;
        return;
    }
    HostAddress entry = table.moduleListHead;
    // The limit ends the walk even if the list is damaged and loops back on itself.
    for (int walked = 0; walked < kModuleListWalkLimit; ++walked) {
        // Once both bases are known the rest of the list can tell nothing new.
        if (table.g3dBase != 0 && table.globalBase != 0) return;
        if (entry == 0 || !memory.IsReadable(entry, kModuleEntrySize)) return;
        const HostAddress next = memory.Get<std::uint32_t>(entry);
        const HostAddress name = memory.Get<std::uint32_t>(entry + 4);
        const HostAddress base = memory.Get<std::uint32_t>(entry + 12);
        if (table.g3dBase == 0 && HostNameEquals(memory, name, "G3D.DLL")) {
            table.g3dBase = base;
            // Set together with the base, so a nonzero base means these addresses are filled in as
            // well.
            table.g3dGroundData = base + kG3dGroundDataOffset;
            table.g3dProjection = base + kG3dProjectionOffset;
        } else if (table.globalBase == 0 && HostNameEquals(memory, name, "GLOBAL.DLL")) {
            table.globalBase = base;
            table.globalCameraBlock = base + kGlobalCameraBlockOffset;
            table.globalEyePosition = base + kGlobalEyePositionOffset;
            table.globalEyeOrientation = base + kGlobalEyeOrientationOffset;
        }
        entry = next;
    }
}

HostAddress FindActiveView(HostMemory& memory, const HostModuleTable& table)
{
    if (table.viewManager == 0 || table.viewLayoutAddress == 0) return 0;
    const std::uint32_t layout = memory.GetChecked<std::uint32_t>(table.viewLayoutAddress);
    std::uint32_t arrayOffset = 0;
    // The layout number decides where the view array sits in the manager; an unknown one gives no
    // view rather than a read at a wrong offset.
    switch (layout) {
    case 3: arrayOffset = kViewArrayOffsetLayout3; break;
    case 4: arrayOffset = kViewArrayOffsetLayout4; break;
    case 5: arrayOffset = kViewArrayOffsetLayout5; break;
    default: return 0;
    }
    if (!memory.IsReadable(table.viewManager + arrayOffset, kViewArrayCountOffset + 4)) return 0;
    const HostAddress array = memory.Get<std::uint32_t>(table.viewManager + arrayOffset);
    std::int32_t count = memory.Get<std::int32_t>(table.viewManager + arrayOffset + kViewArrayCountOffset);
    // The count is signed, so a damaged negative value is refused here, and a huge one is cut to
    // the limit below.
    if (array == 0 || count <= 0) return 0;
    if (count > kViewArrayLimit) count = kViewArrayLimit;
    for (std::int32_t i = 0; i < count; ++i) {
        const HostAddress slot = array + 4u * static_cast<std::uint32_t>(i);
        if (!memory.IsReadable(slot, 4)) return 0;
        const HostAddress object = memory.Get<std::uint32_t>(slot);
        // An empty or unreadable object skips just its slot, whereas an unreadable slot above ends
        // the search.
        if (object == 0 || !memory.IsReadable(object + kViewObjectRecordOffset, 4)) continue;
        const HostAddress record = memory.Get<std::uint32_t>(object + kViewObjectRecordOffset);
        if (record == 0 || !memory.IsReadable(record, kViewRecordSize)) continue;
        const std::int32_t kind = memory.Get<std::int32_t>(record + kViewKindOffset);
        // The first record of one of these five kinds wins, so array order decides between
        // several. The result is the record's address, not the object's.
        if (kind == kViewKindCockpit || kind == kViewKindVirtualCockpit || kind == kViewKindOther3d ||
            kind == kViewKindSpot || kind == kViewKindWalking) {
            return record;
        }
    }
    return 0;
}

}  // namespace orbisight

/*
 * Finds two modules and the active view by reading the host's own structures, with addresses
 * checked before they are followed. ScanHostModules fills the caller's table from fixed addresses
 * and from a walk along the linked module list; bases once found stay in the table, so later scans
 * look only for what is still 0. FindHostModules runs that scan only while something is missing.
 * FindActiveView depends on the table, so a scan must have filled it first, and it returns 0 until
 * then.
 */
#include "host/HostInterface.h"

namespace orbisight {

namespace {

constexpr std::uint32_t kModuleEntrySize = 20;

// A name of 16 characters or more would be compared by its first 16 only, and so match on a
// prefix.
constexpr std::uint32_t kLongestName = 16;  // the names looked for, with their terminator

bool SameLetter(char c, char n)
{
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (n >= 'a' && n <= 'z') n = static_cast<char>(n - 'a' + 'A');
    return c == n;
}

// Compares a NUL-terminated host string with a name, ignoring ASCII case. The
// bytes the name needs are read in one go; a host string at the very end of a
// mapping is read up to there one byte at a time.
bool HostNameEquals(HostMemory& memory, HostAddress address, const char* name)
{
    if (address == 0) return false;
    // Ends up counting the terminator: 8 for "G3D.DLL". Comparing that byte too keeps a longer
    // host name with the same start from matching.
    std::uint32_t size = 1;
    while (name[size - 1] != '\0' && size < kLongestName) ++size;
    char text[kLongestName];
    const bool whole = memory.IsReadable(address, size) && memory.Read(address, text, size);
    for (std::uint32_t i = 0; i < size; ++i) {
        if (!whole) {
            if (!memory.IsReadable(address + i, 1)) return false;
            text[i] = memory.Get<char>(address + i);
        }
        // A shorter host string fails at its own terminator, so the byte-by-byte path does not go
        // on past its end.
        if (!SameLetter(text[i], name[i])) return false;
    }
    return true;
}

}  // namespace

void ScanHostModules(HostMemory& memory, HostModuleTable& table)
{
    // These are read again on each scan, even when both bases are known and the walk is skipped.
    table.moduleListHead = memory.GetChecked<std::uint32_t>(kModuleListHeadAddress);
    table.viewManager = memory.GetChecked<std::uint32_t>(kViewManagerAddress);
    table.viewLayoutAddress = kViewLayoutAddress;
    // Once both bases are known the list can tell nothing new.
    if (table.g3dBase != 0 && table.globalBase != 0) return;

    if (!memory.IsReadable(table.moduleListHead, kModuleEntrySize)) {
        table.moduleListHead = 0;
        return;
    }
    HostAddress entry = table.moduleListHead;
    for (int walked = 0; walked < kModuleListWalkLimit; ++walked) {
        if (table.g3dBase != 0 && table.globalBase != 0) return;
        std::uint32_t fields[4];  // next, name, (unused), base
        // Giving up here keeps a base already found; the next scan starts again from the head for
        // the other.
        if (entry == 0 || !memory.IsReadable(entry, kModuleEntrySize) || !memory.Read(entry, fields, sizeof fields)) return;
        const HostAddress next = fields[0];
        const HostAddress name = fields[1];
        const HostAddress base = fields[3];
        if (table.g3dBase == 0 && HostNameEquals(memory, name, "G3D.DLL")) {
            // The addresses derived from a base are set along with it, so callers can take a
            // non-zero base as the sign that they are filled in.
            table.g3dBase = base;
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

void FindHostModules(HostMemory& memory, HostModuleTable& table)
{
    // While this returns early, the list head and view manager keep the values of the last scan.
    if (table.viewManager != 0 && table.g3dBase != 0 && table.globalBase != 0) return;
    ScanHostModules(memory, table);
}

HostAddress FindActiveView(HostMemory& memory, const HostModuleTable& table)
{
    if (table.viewManager == 0 || table.viewLayoutAddress == 0) return 0;
    // The array's address and count in one read; each view's pointers checked before they are read.
    const std::uint32_t layout = memory.GetChecked<std::uint32_t>(table.viewLayoutAddress);
    std::uint32_t arrayOffset = 0;
    switch (layout) {
    case 3: arrayOffset = kViewArrayOffsetLayout3; break;
    case 4: arrayOffset = kViewArrayOffsetLayout4; break;
    case 5: arrayOffset = kViewArrayOffsetLayout5; break;
    default: return 0;
    }
    std::uint32_t arrayFields[3];  // the array's address, 4 bytes, the count
    // One 12-byte range covers pointer and count: for layout 4 they lie at 0x30 and 0x38 from the
    // view manager.
    if (!memory.IsReadable(table.viewManager + arrayOffset, sizeof arrayFields) ||
        !memory.Read(table.viewManager + arrayOffset, arrayFields, sizeof arrayFields)) {
        return 0;
    }
    const HostAddress array = arrayFields[0];
    auto count = static_cast<std::int32_t>(arrayFields[2]);
    if (array == 0 || count <= 0) return 0;
    if (count > kViewArrayLimit) count = kViewArrayLimit;
    for (std::int32_t i = 0; i < count; ++i) {
        const HostAddress slot = array + 4u * static_cast<std::uint32_t>(i);
        // An unreadable slot ends the search, while a bad object or record below skips just that
        // view.
        if (!memory.IsReadable(slot, 4)) return 0;
        const HostAddress object = memory.Get<std::uint32_t>(slot);
        if (object == 0 || !memory.IsReadable(object + kViewObjectRecordOffset, 4)) continue;
        const HostAddress record = memory.Get<std::uint32_t>(object + kViewObjectRecordOffset);
        // The whole record is checked although only its kind is read here, so a returned address
        // was readable over its full 340 bytes at this moment.
        if (record == 0 || !memory.IsReadable(record, kViewRecordSize)) continue;
        const std::int32_t kind = memory.Get<std::int32_t>(record + kViewKindOffset);
        // The first view in array order with one of these kinds wins; other kinds are passed over.
        if (kind == kViewKindCockpit || kind == kViewKindVirtualCockpit || kind == kViewKindOther3d ||
            kind == kViewKindSpot || kind == kViewKindWalking) {
            return record;
        }
    }
    return 0;
}

}  // namespace orbisight

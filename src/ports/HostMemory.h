#pragma once
// The host's address space as the module sees it: 32-bit addresses, little-endian
// values. Nothing in the host is trusted: readers ask IsReadable before they
// follow a pointer they found in host memory, writers IsWritable before a write
// of several fields, and every Read and Write fails cleanly (false, nothing
// copied) rather than fault, even when the host changes its memory meanwhile.
#include <bit>
#include <cstdint>

namespace orbisight {

static_assert(std::endian::native == std::endian::little, "host values are little-endian");

using HostAddress = std::uint32_t;

class HostMemory {
public:
    virtual ~HostMemory() = default;
    // True when every byte of [address, address + size) can be read / written now.
    virtual bool IsReadable(HostAddress address, std::uint32_t size) = 0;
    virtual bool IsWritable(HostAddress address, std::uint32_t size) = 0;
    // Copies bytes out of / into the host. False when any byte of the range is
    // not mapped, not readable (Read) or not writable (Write); a failed Write
    // has written nothing, a failed Read may have filled part of out.
    virtual bool Read(HostAddress address, void* out, std::uint32_t size) = 0;
    virtual bool Write(HostAddress address, const void* data, std::uint32_t size) = 0;
    // A new host frame. An adapter that keeps what it learnt about the host's
    // mappings counts its age in these (the Windows one trusts an answer for
    // seconds, not forever, since the host maps and frees memory as it flies).
    virtual void NewFrame() {}

    // The value, or 0 when it cannot be read.
    template <class T>
    T Get(HostAddress address)
    {
        T value{};
        if (!Read(address, &value, sizeof value)) return T{};
        return value;
    }
    template <class T>
    bool Put(HostAddress address, T value)
    {
        return Write(address, &value, sizeof value);
    }
    // A value read only when the bytes are readable; 0 otherwise.
    template <class T>
    T GetChecked(HostAddress address)
    {
        if (address == 0 || !IsReadable(address, sizeof(T))) return T{};
        return Get<T>(address);
    }
};

}  // namespace orbisight

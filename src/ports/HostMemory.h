#pragma once
// The host's address space as the module sees it: 32-bit addresses, little-endian
// values. Nothing in the host is trusted, so readers ask IsReadable before they
// follow a pointer they found in host memory.
#include <bit>
#include <cstdint>

namespace orbisight {

static_assert(std::endian::native == std::endian::little, "host values are little-endian");

using HostAddress = std::uint32_t;

class HostMemory {
public:
    virtual ~HostMemory() = default;
    // True when every byte of [address, address + size) can be read now.
    virtual bool IsReadable(HostAddress address, std::uint32_t size) = 0;
    // Copies bytes out of / into the host. Returns false (and leaves out untouched
    // where it can) when the range is not mapped.
    virtual bool Read(HostAddress address, void* out, std::uint32_t size) = 0;
    virtual bool Write(HostAddress address, const void* data, std::uint32_t size) = 0;
    // How many bytes from address on can be read now, counting no further than
    // limit: 0 when the first cannot. A reader that walks much host data asks
    // once for a long stretch instead of once per record. This answer only
    // narrows the stretch by halves; adapters that know their regions answer
    // exactly.
    virtual std::uint32_t ReadableLength(HostAddress address, std::uint32_t limit)
    {
        for (std::uint32_t n = limit; n != 0; n /= 2) {
            if (IsReadable(address, n)) return n;
        }
        return 0;
    }

    template <class T>
    T Get(HostAddress address)
    {
        T value{};
        Read(address, &value, sizeof value);
        return value;
    }
    template <class T>
    void Put(HostAddress address, T value)
    {
        Write(address, &value, sizeof value);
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

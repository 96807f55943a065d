#pragma once
// What the fuzz targets share: their input read front to back (a short input
// reads as zeros, never past its end), the input as the platform's one file,
// and the way of reporting a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "simhost/SimHost.h"

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <class T>
    T Take()
    {
        T value{};
        const std::size_t n = size_ - at_ < sizeof value ? size_ - at_ : sizeof value;
        std::memcpy(&value, data_ + at_, n);
        at_ += n;
        return value;
    }
    // Up to n of the next bytes; n becomes how many there were.
    const std::uint8_t* Bytes(std::size_t& n)
    {
        if (n > size_ - at_) n = size_ - at_;
        const std::uint8_t* p = data_ + at_;
        at_ += n;
        return p;
    }
    std::vector<std::uint8_t> ByteVector(std::size_t n)
    {
        const std::uint8_t* p = Bytes(n);
        return std::vector<std::uint8_t>(p, p + n);
    }
    bool Done() const { return at_ >= size_; }
    std::string Text(std::size_t n)
    {
        const std::uint8_t* p = Bytes(n);
        return std::string(reinterpret_cast<const char*>(p), n);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A platform whose only file is the fuzz input; the rest is the simulated
// host's, so that new platform calls need nothing here.
class InputFile final : public orbisight::sim::SimPlatform {
public:
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    std::FILE* OpenFile(const char*, const char*) override
    {
        return fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    }
    bool FileExists(const char*) override { return true; }
    bool CopyFileTo(const char*, const char*) override { return false; }
    bool ReplaceFileWith(const char*, const char*) override { return false; }
    void RemoveFile(const char*) override {}
};

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A finding about host memory, with the simulated host's last fault.
[[noreturn]] inline void Fail(const char* what, const orbisight::sim::SimMemory& memory)
{
    std::fprintf(stderr, "%s: %d fault(s), the last at 0x%08X\n", what, memory.faults,
                 static_cast<unsigned>(memory.lastFault));
    std::abort();
}

}  // namespace fuzz

#pragma once
// The module's pseudo-random integers, 0 to 32767. Never seeded, so a run
// always draws the same sequence; tests replace it with a script.
#include <cstdint>

namespace orbisight {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int Next() = 0;
};

// The classic linear congruential generator of the C runtime, from its
// unseeded state: the sequence a simmer gets is the same on every run.
class LinearRandom final : public RandomSource {
public:
    int Next() override
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state_ = 1;
};

}  // namespace orbisight

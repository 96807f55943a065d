#pragma once
// The simulator's panels service table as the module receives it through
// ImportTable: ReadVariable at +0xA0 and SendKeyEvent at +0x90, both __stdcall.
#include <cstdint>
#include <vector>

namespace testhost {

class Aircraft;

#pragma pack(push, 4)
struct SimVariable {
    std::uint32_t token;
    std::uint8_t reserved1[8];
    double value;
    std::uint8_t reserved2[8];
};
#pragma pack(pop)
static_assert(sizeof(SimVariable) == 28, "the host's variable record is 28 bytes");

struct KeyEvent {
    std::uint32_t event;
    std::uint32_t parameter;
};

struct PanelsCounters {
    std::uint64_t reads = 0;         // every ReadVariable call
    std::uint64_t unknownReads = 0;  // tokens the host does not supply
    std::uint64_t otherCalls = 0;    // entries other than the two the module uses
};

// Only the UI thread calls into the table; the counters are plain.
class PanelsService {
public:
    // Builds the table in host memory; its address goes into ImportTable.
    std::uint32_t Build(const Aircraft* aircraft);
    std::uint32_t TableAddress() const { return table_; }

    const PanelsCounters& Counters() const { return counters_; }
    // Tokens in the order of the reads since the last TakeTokens.
    std::vector<std::uint32_t> TakeTokens();
    std::vector<KeyEvent> TakeKeyEvents();
    std::vector<std::uint32_t> TakeUnknownTokens();
    std::vector<std::uint32_t> TakeOtherCalls();  // offsets of unexpected entries called

private:
    friend struct PanelsThunks;
    std::uint32_t table_ = 0;
    const Aircraft* aircraft_ = nullptr;
    PanelsCounters counters_;
    std::vector<std::uint32_t> tokens_;
    std::vector<KeyEvent> keys_;
    std::vector<std::uint32_t> unknown_;
    std::vector<std::uint32_t> other_;
};

}  // namespace testhost

#pragma once
// What the soak and the fuzz targets hold against every write the module makes:
// a float or double field of the host's that the write makes non-finite. The
// host's own bytes written back unchanged (the module writes the view record
// whole, so fields it does not compute pass through) are not the module's fault.
#include <cstdint>

#include "ports/HostMemory.h"

namespace orbisight::sim {

struct FloatField {
    HostAddress address;
    bool isDouble;
};

// The fields of the view record at record that the module computes: the nine
// rotation values.
constexpr int kViewRecordFloatFields = 9;
void ViewRecordFloatFields(HostAddress record, FloatField out[kViewRecordFloatFields]);

// How many of the fields the write of size bytes at address (data replacing
// before) turns non-finite.
int NonFiniteFieldsWritten(const FloatField* fields, int count, HostAddress address, const std::uint8_t* data,
                           const std::uint8_t* before, std::uint32_t size);

// A write of the whole view record (data replacing before) by the cockpit or
// spot update: how many bytes it changed outside the fields that update
// computes for the record's kind (cockpit: look, zoom, rotation, head heading,
// eye offsets; spot: its zoom, heading, distance and height). Any such byte is
// a stale copy written over the host's own. The walking pilot's writes (the
// record becoming or leaving its kind) are not the update's and count 0.
int StaleViewRecordBytes(const std::uint8_t* before, const std::uint8_t* data);

}  // namespace orbisight::sim

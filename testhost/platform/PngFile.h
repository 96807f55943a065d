#pragma once
// PNG files of the host's pictures (8-bit RGB, deflated with zlib).
#include <cstdint>
#include <string>

namespace testhost {

// pixels: rows top to bottom, 0x00RRGGBB each. False when the file could not
// be written.
bool WritePng(const std::string& path, int width, int height, const std::uint32_t* pixels);

}  // namespace testhost

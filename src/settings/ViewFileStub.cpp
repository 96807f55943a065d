#include "settings/ViewFile.h"

namespace orbisight {

// View files arrive with their own work.
int LoadViewFile(Platform&, WindowHandle, ViewFolder, PresetTable&) { return 1; }
int SaveViewFile(Platform&, WindowHandle, ViewFolder, const PresetTable&) { return 1; }
int WriteViewFile(Platform&, const char*, const PresetTable&) { return 0; }
int ReadViewFile(Platform&, const char*, PresetTable&) { return 0; }

}  // namespace orbisight

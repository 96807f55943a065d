// The test host's entry: FS9.EXE --scenario FILE --trace FILE [--root DIR]
// [--signals DIR] [--module DLL] [--pictures DIR]. The root defaults to the executable's folder,
// as the simulator's own.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/Host.h"

int main(int argc, char** argv)
{
    testhost::HostOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--scenario") options.scenario = value;
        else if (key == "--trace") options.trace = value;
        else if (key == "--root") options.root = value;
        else if (key == "--signals") options.signals = value;
        else if (key == "--module") options.module = value;
        else if (key == "--pictures") options.pictures = value;
        else {
            std::fprintf(stderr, "testhost: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (options.scenario.empty() || options.trace.empty()) {
        std::fprintf(stderr, "usage: FS9.EXE --scenario FILE --trace FILE [--root DIR] [--signals DIR] [--module DLL] [--pictures DIR]\n");
        return 2;
    }
    if (options.root.empty()) {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, sizeof path);
        if (char* slash = std::strrchr(path, '\\')) *slash = '\0';
        options.root = path;
    }
    testhost::Host host(options);
    return host.Run();
}

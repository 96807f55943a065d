#pragma once
// The simulator's folder and registry before and after a run: files and
// registry values a scenario places first, and the files the run changed.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Trace.h"
#include "scenario/Scenario.h"

namespace testhost {

struct FileStamp {
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    std::uint64_t hash = 0;
};

class SimFolder {
public:
    explicit SimFolder(std::string root) : root_(std::move(root)) {}
    ~SimFolder() { UnlockAll(); }
    SimFolder(const SimFolder&) = delete;
    SimFolder& operator=(const SimFolder&) = delete;
    const std::string& Root() const { return root_; }

    bool PlaceFiles(const std::vector<PlacedFile>& files, Trace& trace);
    bool SeedRegistry(const std::vector<RegistrySeed>& seeds, Trace& trace);
    void Snapshot();
    // One event per file that is new or changed since the snapshot, with its
    // text when it is small.
    void ReportChanges(Trace& trace);
    // Takes hold of the files placed "locked" (after the snapshot, which reads them).
    bool HoldLockedFiles(Trace& trace);
    // Lets others open a file placed "locked"; false when it was not held.
    bool Unlock(const std::string& relative);
    void UnlockAll();

private:
    void Scan(const std::string& relative, std::map<std::string, FileStamp>& out, int depth);
    std::string root_;
    std::map<std::string, FileStamp> before_;
    std::vector<std::string> toLock_;
    std::map<std::string, HANDLE> locks_;  // relative path -> the handle that holds it
};

}  // namespace testhost

// The command line of merge-meadow.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
    bool headless = false;
    bool help = false;
    std::optional<long> frames;
    int frameWidth = 480;
    int frameHeight = 800;
    bool frameGiven = false;
    std::string assetDir;
    std::string dataDir;
};

// Fills `options` from the arguments; on a bad argument returns false with `error` naming it.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);
std::string hostUsage();

}  // namespace host

// Parsing the command line of merge-meadow.
#include "hosts/desktop/HostOptions.h"

#include <cstdlib>

namespace host {

namespace {
bool parseLong(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0';
}
}  // namespace

std::string hostUsage() {
    return "Usage: merge-meadow [options]\n"
           "  --headless          run without a window, 1/60 s per frame, as fast as possible\n"
           "  --frames N          stop after N frames\n"
           "  --frame WxH         frame size in pixels (default 480x800)\n"
           "  --assets DIR        asset folder (default: the build's copy)\n"
           "  --data-dir DIR      writable folder (default: $XDG_DATA_HOME/merge-meadow)\n"
           "  --help              this text\n";
}

bool parseHostOptions(const std::vector<std::string>& args, HostOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return false;
            if (!parseLong(v, n) || n < 0) {
                error = "--frames wants a whole number of frames, not \"" + v + "\"";
                return false;
            }
            o.frames = n;
        } else if (a == "--frame") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !parseLong(v.substr(0, x), w) || !parseLong(v.substr(x + 1), h) || w <= 0 ||
                h <= 0 || w > 8192 || h > 8192) {
                error = "--frame wants WIDTHxHEIGHT in pixels, not \"" + v + "\"";
                return false;
            }
            o.frameWidth = static_cast<int>(w);
            o.frameHeight = static_cast<int>(h);
            o.frameGiven = true;
        } else if (a == "--assets") {
            if (!value(o.assetDir)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace host

// Safe filling of data-supplied formats.
#include "game/data/TextFormat.h"

// Walks the format once, copying it and taking the next argument at each placeholder. The
// argument's own type decides how it is written, not the letter, so "%d" with a string inserts the
// string. "%d/%d" with the single argument 3 gives "3/%d"; surplus arguments are ignored. Inserted
// text is not scanned again.
std::string TextFormat::fill(const std::string& format, const std::vector<Arg>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char spec = format[i + 1];
        if (spec == '%') {
            out += '%';
            ++i;
        } else if ((spec == 'd' || spec == 's') && next < args.size()) {
            const Arg& arg = args[next++];
            if (const int* n = std::get_if<int>(&arg)) {
                out += std::to_string(*n);
            } else {
                out += std::get<std::string>(arg);
            }
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

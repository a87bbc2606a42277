// The engine log with a replaceable sink.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <set>

namespace engine {

namespace {
// Formats messages and sends them to the installed sink or stderr. The sink and the seen keys are
// function-local statics, so they are ready even when logging starts during static initialisation.
LogSink& sink() {
    static LogSink s;
    return s;
}
std::set<std::string>& seenKeys() {
    static std::set<std::string> keys;
    return keys;
}
void emit(const std::string& line) {
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up a `va_list`, so it runs on a copy and the original remains for the real
    // formatting.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        // The extra byte holds the terminator, which is trimmed afterwards.
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(n));
    }
    va_end(args);
    emit(line);
}

void logOnce(const std::string& key, const std::string& message) {
    if (seenKeys().insert(key).second) emit(message);
}

void setLogSink(LogSink s) { sink() = std::move(s); }

void resetLogOnce() { seenKeys().clear(); }

}  // namespace engine

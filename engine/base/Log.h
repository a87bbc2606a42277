// The engine log: every warning of the engine and the game goes through here.
#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style; only for formats written in the code, never for data.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs `message` the first time `key` is seen in this run, so a missing asset is loud once.
void logOnce(const std::string& key, const std::string& message);

// Where log lines go (stderr by default). Tests capture them; nullptr restores stderr.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);
// Forgets which keys logOnce has seen (tests start each case clean).
void resetLogOnce();

}  // namespace engine

// Fills a text from the tables that serves as a format ("Level %d"). The text is data, so it
// gets no say over memory: only "%d" and "%s" are filled, in order, "%%" is a percent sign, and
// any other '%' (or one without an argument left) stays as written.
#pragma once

#include <string>
#include <variant>
#include <vector>

class TextFormat {
public:
    using Arg = std::variant<int, std::string>;
    static std::string fill(const std::string& format, const std::vector<Arg>& args);
};

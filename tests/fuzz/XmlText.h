// Writing XML text back from what a reader made: attribute and element text escaped so that
// tinyxml2 reads exactly the same characters again.
#pragma once

#include <cstdio>
#include <string>

namespace fuzzing {

inline std::string escapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Control characters as references: a raw carriage return would read as a newline.
                if (u < 0x20) {
                    char reference[8];
                    std::snprintf(reference, sizeof reference, "&#x%X;", u);
                    out += reference;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

}  // namespace fuzzing

// Fuzz target: the Base64 layer over the store (decoding, encoding, the store round trip) and the
// leading-integer reader that every stored number goes through.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "game/data/GameTools.h"
#include "tests/fuzz/FuzzEnvironment.h"

using fuzzing::require;

namespace {

// The same reading done by the C library: strtoll, then clamped to the int range.
int referenceLeadingInt(const std::string& text) {
    const std::string upToNul = text.c_str();
    errno = 0;
    const long long n = std::strtoll(upToNul.c_str(), nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment::get();
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Whatever the stored text, what it decodes to encodes and decodes back to itself.
    const std::string decoded = kavoParseData(input);
    require(decoded.size() <= input.size() * 3 / 4 + 1, "decoding made more bytes than the text carries");
    const std::string encoded = kavoSaveData(reinterpret_cast<const unsigned char*>(decoded.data()), decoded.size());
    require(kavoParseData(encoded) == decoded, "a decoded text does not survive encoding again");

    // Any bytes survive encoding and decoding, also through the store.
    const std::string coded = kavoSaveData(data, size);
    require(coded.size() == (size + 2) / 3 * 4, "the encoded length is not four characters per three bytes");
    require(kavoParseData(coded) == input, "encoded bytes do not decode back");
    GameTools::saveStringForKey("fuzz", input);
    require(GameTools::getStringForKey("fuzz", "default") == (input.empty() ? "default" : input),
            "a stored text does not read back");

    require(GameTools::leadingInt(input) == referenceLeadingInt(input), "the leading integer differs from strtoll");
    require(GameTools::leadingInt(decoded) == referenceLeadingInt(decoded), "the leading integer differs from strtoll");
    fuzzing::endInput();
    return 0;
}

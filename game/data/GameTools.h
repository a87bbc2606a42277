// Shared operations: the encoded store layer, the calendar clock, the game's random numbers, text
// helpers, and the animations every dialog uses to appear, disappear and block touches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Clock.h"

#include <functional>

class Tiled;

namespace engine {
class FiniteTimeAction;
class Node;
class RenderTexture;
}  // namespace engine

// Base64 of the bytes (standard alphabet, '=' padding, no line breaks).
std::string kavoSaveData(const unsigned char* bytes, size_t length);
// Decodes up to the first '=' or character outside the alphabet; a final partial group of k
// characters gives k - 1 bytes.
std::string kavoParseData(const std::string& text);

class GameTools {
public:
    // ---- the encoded layer over the persistent store ----
    static void saveStringForKey(const std::string& key, const std::string& text);
    // An empty or missing value gives the default unchanged; anything else is decoded.
    static std::string getStringForKey(const std::string& key, const std::string& defaultText);
    static void saveIntForKey(const std::string& key, int value);
    static int getIntForKey(const std::string& key, int defaultValue);

    // Optional white space and sign, then digits; text without leading digits gives 0.
    static int leadingInt(const std::string& text);

    // ---- clock ----
    static engine::LocalTime getNowTime();
    // Seconds since 1 January 00:00:00 of this year, local time.
    static int secondNow();
    // The local calendar day as a count of days since 1 January 1970: unlike the day of the year,
    // it tells an earlier day from a later one across years.
    static int dayNow();

    // ---- random ----
    // 0 when a equals b; otherwise a + (r mod (b - a)) with r the generator's next 31-bit value.
    static int random(int a, int b);
    // Seeds the one generator of the game (the host's --seed and tests); without it the first
    // draw seeds from the clock in whole seconds.
    static void seedRandom(uint32_t seed);

    // ---- text ----
    // The non-empty pieces between separators, in order.
    static std::vector<std::string> splitString(const std::string& text, char separator);
    static std::vector<std::string> splitString(const std::string* text, char separator);
    static std::string intToString(int n);
    // "mm:ss" below an hour, "h:mm:ss" from an hour on.
    static std::string intToTime(int seconds);

    // ---- dialog animations ----
    // Pulse: up to 1.3 in 0.1 s, back to 1.0 in 0.2 s.
    static void node_scale(engine::Node* node);
    // Drops a panel in from above the window (show) or sends it back up; `then` runs afterwards.
    static void box_pullDown(engine::Node* panel, engine::FiniteTimeAction* then, bool show);
    static void setPopupPos(engine::Node* node);
    // Grows a panel out of the popup position (open) or shrinks it back into it.
    static void box_popup(engine::Node* panel, engine::FiniteTimeAction* then, bool open);

    // Moves a tile to a place for the swap prop, then sets its drawing order to 2.
    static void exchange(Tiled* tile, const engine::Vec2& target);
    // The prop hint bubble (tag 33) on `parent`: piece `index` of the comma-separated text; it
    // goes again after `lifetime` seconds unless that is 0.
    static void prompt(engine::Node* parent, const engine::Vec2& position, float lifetime, int ignored,
                       const std::string& text, int index);
    // The "not enough gold" hint.
    static void noGoldHint(engine::Node* parent);
    // False adds a full-window panel (tag 1000) that swallows every touch beneath; true removes it.
    static void nodeTouchAll(engine::Node* node, bool enable);
    // Draws the node into the target and saves it as ".png" or ".jpg" (by the name's extension,
    // exactly) in the writable folder; other names write nothing. The callback is not called.
    static void saveScreenshot(engine::RenderTexture* target, engine::Node* node, const std::string& path,
                               const std::function<void()>& done);

    static engine::Vec2 popupPos;
    static int box_y;
};

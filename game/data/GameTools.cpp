// Shared operations of the game.
#include "game/data/GameTools.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/board/Tiled.h"
#include "game/data/SResManage.h"
#include "game/screens/MenuMessage.h"

// Gathers shared helpers: encoded storage, clock readings, random numbers, text splitting, and the
// animations of panels, tiles and hints. Stored numbers pass through the string pair, which
// encodes them as Base64. Panels depend on call order: box_popup uses the point that setPopupPos
// left in popupPos, and box_pullDown closes to the height its opening left in box_y.
engine::Vec2 GameTools::popupPos;
int GameTools::box_y = 0;

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet: 'A' gives 0, 'a' 26, '0' 52, and -1 marks a character outside it.
int alphabetValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Empty until seeded, which is how random knows whether seedRandom has run.
std::optional<std::mt19937>& generator() {
    static std::optional<std::mt19937> gen;
    return gen;
}

}  // namespace

std::string kavoSaveData(const unsigned char* bytes, size_t length) {
    std::string out;
    // Rounds up to whole groups of four: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    // Three bytes make 24 bits, cut into four 6-bit indexes. The condition keeps the reads at i +
    // 1 and i + 2 inside the buffer.
    for (; i + 3 <= length; i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = length - i;
    if (rest > 0) {
        unsigned v = bytes[i] << 16;
        if (rest == 2) v |= bytes[i + 1] << 8;
        const char chars[4] = {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63],
                               kAlphabet[v & 63]};
        // One byte left over gives two characters and "==", two give three and "=": a lone 'M'
        // (77) becomes "TQ==".
        out.append(chars, rest + 1);
        out.append(3 - rest, '=');
    }
    return out;
}

std::string kavoParseData(const std::string& text) {
    std::string out;
    unsigned group = 0;
    int count = 0;
    for (char c : text) {
        const int v = alphabetValue(c);
        if (v < 0) break;  // '=' and anything outside the alphabet end the data
        group = (group << 6) | static_cast<unsigned>(v);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // A single leftover character carries 6 bits, less than a byte, and is dropped.
    if (count > 1) {
        // Shifts the bits to where a full group has them: "TQ" holds 12 bits, moves up by 12, and
        // its top byte is 77 again.
        group <<= 6 * (4 - count);
        out += static_cast<char>((group >> 16) & 0xFF);
        if (count == 3) out += static_cast<char>((group >> 8) & 0xFF);
    }
    return out;
}

void GameTools::saveStringForKey(const std::string& key, const std::string& text) {
    engine::KeyValueStore::getInstance().setStringForKey(
        key, kavoSaveData(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

std::string GameTools::getStringForKey(const std::string& key, const std::string& defaultText) {
    const std::string stored = engine::KeyValueStore::getInstance().getStringForKey(key, "");
    // Empty text encodes to empty text, so a saved "" is read back as the default, just like a
    // missing key.
    if (stored.empty()) return defaultText;
    return kavoParseData(stored);
}

void GameTools::saveIntForKey(const std::string& key, int value) { saveStringForKey(key, std::to_string(value)); }

int GameTools::getIntForKey(const std::string& key, int defaultValue) {
    // The default makes the trip through text as well and comes back unchanged. Stored text
    // without a leading number gives 0, not the default.
    return leadingInt(getStringForKey(key, std::to_string(defaultValue)));
}

// Reads an optional sign and digits after white space and ignores the rest: " -12ab" gives -12,
// while "abc" and "" give 0.
int GameTools::leadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Wider than int because the guard below admits one digit past the int range: at most
    // 2147483648 * 10 + 9.
    long long value = 0;
    bool any = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        any = true;
        // Overlong numbers stop at the int range instead of wrapping.
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - '0');
    }
    if (!any) return 0;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

engine::LocalTime GameTools::getNowTime() { return engine::Director::getInstance()->getClock().localTime(); }

int GameTools::secondNow() {
    // One reading serves all the fields, so the sum cannot mix two moments.
    const engine::LocalTime t = getNowTime();
    return t.yearDay * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

int GameTools::dayNow() {
    const engine::LocalTime t = getNowTime();
    // Days from 1 January 1970 to the local date, by the civil calendar.
    const int y = t.month <= 2 ? t.year - 1 : t.year;
    // The year is counted from March, which puts the leap day last. Eras are 400 years long; y -
    // 399 makes the division round down for negative years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    // March is month 0, and (153 * m + 2) / 5 is the number of days before month m: for April, 155
    // / 5 = 31.
    const int dayOfYear = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days. For 1 January 1970, y is 1969, the era 4 and the day of the era
    // 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void GameTools::seedRandom(uint32_t seed) { generator().emplace(seed); }

int GameTools::random(int a, int b) {
    auto& gen = generator();
    if (!gen) gen.emplace(static_cast<uint32_t>(std::floor(engine::Director::getInstance()->getClock().now())));
    // Drawn before the test for equal bounds, so each call advances the generator by one step and
    // a seeded sequence keeps its place. The shift makes the 32-bit draw fit a non-negative int.
    const int r = static_cast<int>((*gen)() >> 1);
    if (a == b) return 0;
    const long long span = static_cast<long long>(b) - a;
    // The upper bound is excluded: random(1, 4) has a span of 3 and gives 1 to 3. Equal bounds
    // have already returned 0.
    return static_cast<int>(a + r % span);
}

std::vector<std::string> GameTools::splitString(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // Goes one step past the last character, so that the end of the text closes the last piece as
    // a separator would.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            // Empty pieces are skipped: ",a,,b" gives "a" and "b", so an index counts only the
            // non-empty ones.
            if (i > start) pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

std::vector<std::string> GameTools::splitString(const std::string* text, char separator) {
    return text ? splitString(*text, separator) : std::vector<std::string>();
}

std::string GameTools::intToString(int n) { return std::to_string(n); }

std::string GameTools::intToTime(int seconds) {
    char buffer[32];
    // 75 seconds read "01:15"; from an hour on the hours lead without padding, so 3675 reads
    // "1:01:15".
    if (seconds < 3600) {
        std::snprintf(buffer, sizeof buffer, "%.2d:%.2d", seconds / 60, seconds % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d:%.2d:%.2d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    }
    return buffer;
}

void GameTools::node_scale(engine::Node* node) {
    using namespace engine;
    // Ends at scale 1.0 whatever the node's scale was before.
    node->runAction(Sequence::create(EaseSineOut::create(ScaleTo::create(0.1, 1.3f)),
                                     EaseSineIn::create(ScaleTo::create(0.2, 1.0f))));
}

void GameTools::box_pullDown(engine::Node* panel, engine::FiniteTimeAction* then, bool show) {
    using namespace engine;
    const float height = Director::getInstance()->getWinSize().height;
    const float x = std::trunc(panel->getPositionX());
    const float y = std::trunc(panel->getPositionY());
    if (show) {
        // The panel starts one window height above its place and drops to x and y, which were read
        // before this move.
        panel->setPosition(x, y + height);
        box_y = static_cast<int>(std::trunc(panel->getPositionY()));
        panel->runAction(Sequence::create(EaseBackOut::create(MoveTo::create(0.4, Vec2(x, y))), then));
    } else {
        // box_y is shared by all panels, so the panel leaves for the height stored by the latest
        // opening.
        panel->runAction(
            Sequence::create(EaseBackIn::create(MoveTo::create(0.4, Vec2(x, static_cast<float>(box_y)))), then));
    }
}

void GameTools::setPopupPos(engine::Node* node) {
    // Where the node is on the screen: popups are laid out in window space, and the buttons that
    // open them sit in panels of their own.
    engine::Node* parent = node->getParent();
    // A position is relative to the parent, so the parent converts it; without a parent it is
    // taken as it stands.
    popupPos = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

void GameTools::box_popup(engine::Node* panel, engine::FiniteTimeAction* then, bool open) {
    using namespace engine;
    if (open) {
        // Must be read before the jump to popupPos, as it is the only record of where the panel
        // belongs.
        const Vec2 home = panel->getPosition();
        panel->setScale(0.1f);
        panel->setPosition(popupPos);
        panel->runAction(EaseSineOut::create(MoveTo::create(0.2, home)));
        // Runs beside the move for the same 0.2 s; `then` hangs on the scaling alone, so it runs
        // once.
        panel->runAction(Sequence::create(EaseSineOut::create(ScaleTo::create(0.2, 1.0f)), then));
    } else {
        // Closing leaves the panel small at popupPos; hiding or removing it is left to `then`.
        panel->runAction(EaseSineIn::create(MoveTo::create(0.2, popupPos)));
        panel->runAction(Sequence::create(EaseSineIn::create(ScaleTo::create(0.2, 0.1f)), then));
    }
}

void GameTools::exchange(Tiled* tile, const engine::Vec2& target) {
    using namespace engine;
    const float distance = tile->getPosition().distance(target);
    // 900 units a second, held between 0.2 and 0.35 s: 270 units take 0.3 s, while 90 would take
    // 0.1 and get 0.2.
    const double time = std::clamp(distance / 900.0, 0.2, 0.35);
    tile->runAction(Sequence::create(EaseSineOut::create(MoveTo::create(time, target)),
                                     ScaleTo::create(0.2, tile->getTiledScale()),
                                     CallFunc::create([tile] { tile->setLocalZOrder(2); })));
}

void GameTools::prompt(engine::Node* parent, const engine::Vec2& position, float lifetime, int, const std::string& text,
                       int index) {
    using namespace engine;
    if (!parent) return;
    // Tag 33 marks the bubble. The old one goes before the checks below, so a call that shows
    // nothing still clears it.
    parent->removeChildByTag(33);
    const std::vector<std::string> pieces = splitString(text, ',');
    // A text with fewer pieces than asked (an empty one has none) shows no bubble rather than an
    // empty one or one read past its end.
    if (index < 0 || index >= static_cast<int>(pieces.size())) return;
    const std::string& shown = pieces[static_cast<size_t>(index)];
    ui::Widget* bubble = SResManage::getTempImage("Image_daojutishi");
    if (!bubble) return;
    bubble->setPosition(position);
    bubble->setScale(0.1f);
    parent->addChild(bubble, 100, 33);
    if (auto* info = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(bubble, "Label_info")))
        info->setString(shown);
    // With a lifetime of 0 the bubble stays until the next prompt on the same parent removes it by
    // its tag.
    if (lifetime != 0) {
        bubble->runAction(Sequence::create(ScaleTo::create(0.1, 1.0f), DelayTime::create(lifetime),
                                           ScaleTo::create(0.1, 0.1f), RemoveSelf::create()));
    } else {
        bubble->runAction(ScaleTo::create(0.1, 1.0f));
    }
}

void GameTools::noGoldHint(engine::Node* parent) { MenuMessage::toHint(1, parent); }

void GameTools::nodeTouchAll(engine::Node* node, bool enable) {
    if (!node) return;
    if (enable) {
        node->removeChildByTag(1000);
        return;
    }
    // One blocker at most, so repeated blocking is undone by a single call with `enable`.
    if (node->getChildByTag(1000)) return;
    auto* blocker = engine::ui::Layout::create();
    blocker->setPosition(0, 0);
    blocker->setContentSize(engine::Director::getInstance()->getWinSize());
    blocker->setTouchEnabled(true);
    node->addChild(blocker, 1000, 1000);
}

void GameTools::saveScreenshot(engine::RenderTexture* target, engine::Node* node, const std::string& path,
                               const std::function<void()>&) {
    const size_t dot = path.find_last_of('.');
    if (!target || !node || dot == std::string::npos) return;
    // Counted from the last dot: "a.b.png" gives ".png". The comparison minds case, so ".PNG"
    // saves nothing.
    const std::string extension = path.substr(dot);
    if (extension != ".png" && extension != ".jpg") return;
    // Cleared to transparent, so nothing from an earlier use of the target shows around the node.
    target->beginWithClear(0, 0, 0, 0);
    target->drawNode(node);
    target->end();
    target->saveToFile(path, true);
}

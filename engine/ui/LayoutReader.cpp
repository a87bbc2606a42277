// The layout reader: JSON to widgets, with every problem reported by file and JSON path.
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

using nlohmann::json;

namespace {

// Deeper trees are refused, so that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// These names steer buildWidget to makeBuiltIn and are barred from registerCustomType. A name
// added here needs a branch in makeBuiltIn too, because buildWidget uses that result without
// testing it for null.
const std::set<std::string>& builtInTypes() {
    static const std::set<std::string> types = {"Widget", "Panel",     "ImageView",  "Button",     "CheckBox",
                                                "Text",   "TextAtlas", "LoadingBar", "ScrollView", "PageView"};
    return types;
}

// What a value is, for messages; only flat, short arrays are printed (a deep one could be huge).
std::string shortDump(const json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) {
        // [1, 2, 3] is printed as it stands, while five numbers, or an array holding another
        // array, become "an array of" and the count.
        bool flat = value.size() <= 4;
        for (const json& item : value) flat = flat && item.is_primitive();
        if (!flat) return "an array of " + std::to_string(value.size());
    }
    // The replace handler puts a substitute character for invalid UTF-8, where the default handler
    // would throw in the middle of reporting a problem.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    // 37 bytes and three dots make 40, the longest text that is let through uncut.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// A frame of a loaded sprite sheet, or a picture file.
bool pictureExists(const std::string& name) {
    return SpriteFrameCache::getInstance()->hasSpriteFrame(name) || FileUtils::getInstance().isFileExist(name);
}

// One reading of one file: where problems go.
class Build {
public:
    explicit Build(std::string file) : _file(std::move(file)) {}

    // Problems are collected instead of stopping the reading, so one load can report many of them.
    // An error makes the whole layout fail through failed(); a warning does not.
    void error(const std::string& path, const std::string& what) {
        _errors.push_back(_file + ": " + path + ": " + what);
    }
    void warning(const std::string& path, const std::string& what) {
        _warnings.push_back(_file + ": " + path + ": " + what);
    }
    bool failed() const { return !_errors.empty(); }
    void report() const {
        // The lines hold text from the layout, which may contain percent signs, so they are passed
        // as an argument and not as the format.
        for (const std::string& line : _errors) log("%s", line.c_str());
        for (const std::string& line : _warnings) log("%s", line.c_str());
    }

private:
    std::string _file;
    std::vector<std::string> _errors;
    std::vector<std::string> _warnings;
};

// The fields of one JSON object, read with their types checked; remembers which keys were read.
class Fields {
public:
    // Keeps references to the object and the build, so both must outlive this reader.
    Fields(const json& object, std::string path, Build& build)
        : _object(object), _path(std::move(path)), _build(build) {}

    const std::string& path() const { return _path; }
    std::string pathOf(const std::string& key) const { return _path + "." + key; }
    bool has(const char* key) const { return _object.contains(key); }

    // Marks the key as used even when it is absent or its value turns out wrong, so a mistyped
    // value is not reported a second time as an unknown key. The pointer leads into the JSON
    // object and is null when the key is missing.
    const json* value(const char* key) {
        _used.insert(key);
        auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }

    void wrong(const char* key, const json& got, const std::string& expected) {
        _build.error(pathOf(key), "expected " + expected + ", got " + shortDump(got));
    }

    // Like the other typed readers, gives nullopt both for an absent key and for a wrong value,
    // but records an error only for the wrong one. Callers can therefore leave the widget's
    // default alone in either case.
    std::optional<std::string> string(const char* key) {
        const json* v = value(key);
        if (!v) return std::nullopt;
        if (!v->is_string()) {
            wrong(key, *v, "a text");
            return std::nullopt;
        }
        return v->get<std::string>();
    }

    std::optional<bool> boolean(const char* key) {
        const json* v = value(key);
        if (!v) return std::nullopt;
        if (!v->is_boolean()) {
            wrong(key, *v, "true or false");
            return std::nullopt;
        }
        return v->get<bool>();
    }

    std::optional<float> number(const char* key, float low = -std::numeric_limits<float>::max(),
                                float high = std::numeric_limits<float>::max(), const char* expected = "a number") {
        const json* v = value(key);
        if (!v) return std::nullopt;
        // The default limits are those of float, so a value such as 1e300 is refused here instead
        // of overflowing in the cast below.
        if (!v->is_number() || !inRange(v->get<double>(), low, high)) {
            wrong(key, *v, expected);
            return std::nullopt;
        }
        return static_cast<float>(v->get<double>());
    }

    std::optional<int> integer(const char* key, int low = std::numeric_limits<int>::min(),
                               int high = std::numeric_limits<int>::max(), const char* expected = "a whole number") {
        const json* v = value(key);
        if (!v) return std::nullopt;
        // Only numbers written as integers pass: 5 is accepted, 5.0 is not. A double holds each
        // int exactly, so the range check is exact at the limits and the narrowing below cannot
        // lose anything.
        if (!v->is_number_integer() || !inRange(v->get<double>(), low, high)) {
            wrong(key, *v, expected);
            return std::nullopt;
        }
        return static_cast<int>(v->get<long long>());
    }

    std::optional<uint8_t> byte(const char* key) {
        std::optional<int> v = integer(key, 0, 255, "a whole number from 0 to 255");
        if (!v) return std::nullopt;
        return static_cast<uint8_t>(*v);
    }

    // [x, y] of any numbers; with `nonNegative`, both at least 0.
    std::optional<Vec2> pair(const char* key, bool nonNegative, const char* expected) {
        const json* v = value(key);
        if (!v) return std::nullopt;
        const float low = nonNegative ? 0 : -std::numeric_limits<float>::max();
        // The order matters: the array and its length are tested before its elements are indexed,
        // and their type before they are read as numbers.
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
            !inRange((*v)[0].get<double>(), low, std::numeric_limits<float>::max()) ||
            !inRange((*v)[1].get<double>(), low, std::numeric_limits<float>::max())) {
            wrong(key, *v, expected);
            return std::nullopt;
        }
        return Vec2(static_cast<float>((*v)[0].get<double>()), static_cast<float>((*v)[1].get<double>()));
    }

    std::optional<Vec2> point(const char* key) { return pair(key, false, "[x, y]"); }

    std::optional<Size> size(const char* key) {
        std::optional<Vec2> v = pair(key, true, "[width, height] of numbers not below 0");
        if (!v) return std::nullopt;
        return Size(v->x, v->y);
    }

    std::optional<Color3B> color(const char* key) {
        const json* v = value(key);
        if (!v) return std::nullopt;
        bool ok = v->is_array() && v->size() == 3;
        // Starting from ok keeps the loop from indexing anything but an array of three, and it
        // ends at the first bad element.
        for (size_t i = 0; ok && i < 3; ++i) {
            ok = (*v)[i].is_number_integer() && inRange((*v)[i].get<double>(), 0, 255);
        }
        if (!ok) {
            wrong(key, *v, "[red, green, blue] of whole numbers from 0 to 255");
            return std::nullopt;
        }
        return Color3B(static_cast<uint8_t>((*v)[0].get<int>()), static_cast<uint8_t>((*v)[1].get<int>()),
                       static_cast<uint8_t>((*v)[2].get<int>()));
    }

    // A picture name that must exist under the asset root.
    std::optional<std::string> picture(const char* key) {
        std::optional<std::string> name = string(key);
        if (!name) return std::nullopt;
        // An empty name is a valid value and is returned as such, so a layout can explicitly ask
        // for no picture. It differs from nullopt, on which callers leave the setter uncalled.
        if (name->empty()) return name;
        // The name check comes first, so a name it refuses is never looked up on disk. A missing
        // picture is an error, not a warning, and so fails the layout.
        if (!FileUtils::isSafeContentName(*name) || !pictureExists(*name)) {
            _build.error(pathOf(key), "picture \"" + *name + "\" not found");
            return std::nullopt;
        }
        return name;
    }

    template <typename E>
    std::optional<E> choice(const char* key, std::initializer_list<std::pair<const char*, E>> choices) {
        std::optional<std::string> name = string(key);
        if (!name) return std::nullopt;
        std::string expected;
        // The list of allowed names grows while searching and is used only when nothing matches;
        // for a bar's direction it reads "left", "right".
        for (const auto& [text, value] : choices) {
            if (*name == text) return value;
            expected += expected.empty() ? "" : ", ";
            expected += std::string("\"") + text + "\"";
        }
        _build.error(pathOf(key), "expected one of " + expected + ", got \"" + *name + "\"");
        return std::nullopt;
    }

    // Call this after the last read, since a key not yet asked for would be reported as unknown.
    // has() does not count as a read.
    void warnUnknownKeys() {
        for (auto it = _object.begin(); it != _object.end(); ++it) {
            if (!_used.count(it.key())) _build.warning(pathOf(it.key()), "unknown key, ignored");
        }
    }

private:
    // The finite test turns away NaN and infinity before the bounds are compared.
    static bool inRange(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

    const json& _object;
    std::string _path;
    Build& _build;
    std::set<std::string> _used;
};

// Also reads the panel keys of scroll views and page views, which are handed over as Layout.
void readPanel(Layout* panel, Fields& f) {
    // Giving a colour also switches the fill on. An opacity without a colour leaves the fill type
    // as it was, so it shows nothing by itself.
    if (auto c = f.color("backgroundColor")) {
        panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        panel->setBackGroundColor(*c);
    }
    if (auto o = f.byte("backgroundOpacity")) panel->setBackGroundColorOpacity(*o);
    if (auto p = f.picture("backgroundImage")) panel->setBackGroundImage(*p);
    if (auto c = f.boolean("clipping")) panel->setClippingEnabled(*c);
    if (auto t = f.choice<Layout::Type>("layoutType",
                                        {{"absolute", Layout::Type::ABSOLUTE}, {"relative", Layout::Type::RELATIVE}})) {
        panel->setLayoutType(*t);
    }
}

void readScrollView(ScrollView* view, Fields& f) {
    readPanel(view, f);
    using D = ScrollView::Direction;
    if (auto d = f.choice<D>(
            "direction",
            {{"vertical", D::VERTICAL}, {"horizontal", D::HORIZONTAL}, {"both", D::BOTH}, {"none", D::NONE}})) {
        view->setDirection(*d);
    }
    if (auto s = f.size("innerSize")) view->setInnerContainerSize(*s);
    if (auto b = f.boolean("bounce")) view->setBounceEnabled(*b);
    if (auto i = f.boolean("inertia")) view->setInertiaScrollEnabled(*i);
}

// The text of an id in the player's language, when the game gave a lookup that has it.
std::optional<std::string> lookUpText(const std::string& id) {
    const LayoutReader::TextLookup& lookup = LayoutReader::getInstance().getTextLookup();
    // An empty lookup is tested first because calling an empty std::function throws.
    return lookup ? lookup(id) : std::nullopt;
}

void readText(Text* text, Fields& f, Build& build) {
    if (auto font = f.string("font")) text->setFontName(*font);
    if (auto size = f.number("fontSize", 1, 1000, "a font size from 1 to 1000")) text->setFontSize(*size);
    if (auto area = f.size("areaSize")) text->setTextAreaSize(*area);
    using H = Text::HAlignment;
    using V = Text::VAlignment;
    if (auto h = f.choice<H>("hAlign", {{"left", H::LEFT}, {"centre", H::CENTER}, {"right", H::RIGHT}})) {
        text->setTextHorizontalAlignment(*h);
    }
    if (auto v = f.choice<V>("vAlign", {{"top", V::TOP}, {"centre", V::CENTER}, {"bottom", V::BOTTOM}})) {
        text->setTextVerticalAlignment(*v);
    }
    if (const json* shadow = f.value("shadow")) {
        if (!shadow->is_object()) {
            f.wrong("shadow", *shadow, "an object with \"color\" and \"offset\"");
        } else {
            // The nested object gets its own reader, with a path such as "$.root.shadow", and so
            // its own record of used keys.
            Fields s(*shadow, f.pathOf("shadow"), build);
            // Both keys are optional: an empty shadow object still switches on a black shadow at
            // offset (1, -1).
            const Color3B color = s.color("color").value_or(Color3B::BLACK);
            const Vec2 offset = s.point("offset").value_or(Vec2(1, -1));
            s.warnUnknownKeys();
            text->enableShadow(color, offset);
        }
    }
    // The literal text goes in first and the looked-up text replaces it, so "text" serves as the
    // fallback when there is no lookup or it lacks the id.
    if (auto t = f.string("text")) text->setString(*t);
    if (auto id = f.string("textId")) {
        if (auto shown = lookUpText(*id)) text->setString(*shown);
    }
}

void readTextAtlas(TextAtlas* label, Fields& f, Build& build) {
    const std::optional<std::string> charMap = f.picture("charMap");
    const std::optional<Vec2> item = f.pair("itemSize", true, "[width, height] of numbers not below 0");
    const std::optional<std::string> start = f.string("startChar");
    const std::string text = f.string("text").value_or("");
    // The label is set up in one call that needs the three values together, so all keys are read
    // before deciding and a bad one leaves the label untouched.
    bool ok = charMap && item && start;
    // has() tells an absent key from a wrong value, which the reader above has already reported;
    // testing the optional instead would report the same problem twice.
    if (!f.has("charMap")) build.error(f.pathOf("charMap"), "missing");
    if (!f.has("itemSize")) build.error(f.pathOf("itemSize"), "missing");
    // pair() lets fractions and zero through, so they are caught here: 8.5 differs from its floor
    // 8, and 0.5 is below 1. The casts to int below then drop no fraction.
    if (item && (item->x < 1 || item->y < 1 || item->x != std::floor(item->x) || item->y != std::floor(item->y))) {
        build.error(f.pathOf("itemSize"), "expected whole numbers of at least 1");
        ok = false;
    }
    // size() counts bytes, so a character that takes several bytes in UTF-8 is refused as well.
    if (start && start->size() != 1) {
        build.error(f.pathOf("startChar"), "expected one character, got \"" + *start + "\"");
        ok = false;
    }
    if (ok) {
        label->setProperty(text, *charMap, static_cast<int>(item->x), static_cast<int>(item->y), *start);
    }
}

// Runs after the type's own keys, so what is set here has the last word. An ImageView, for
// example, first takes its picture's size and is then stretched to "size" if that is given.
void readCommon(Widget* widget, Fields& f, Build& build) {
    if (auto name = f.string("name")) widget->setName(*name);
    if (auto tag = f.integer("tag")) widget->setTag(*tag);
    if (auto anchor = f.point("anchor")) widget->setAnchorPoint(*anchor);
    if (auto size = f.size("size")) widget->setContentSize(*size);
    if (auto position = f.point("position")) widget->setPosition(*position);
    if (const json* scale = f.value("scale")) {
        // One number scales both axes and [2, 0.5] scales them separately. Any other kind of value
        // goes to point(), which reports it as a wrong [x, y].
        if (scale->is_number()) {
            if (auto s = f.number("scale")) widget->setScale(*s);
        } else if (auto s = f.point("scale")) {
            widget->setScale(s->x, s->y);
        }
    }
    if (auto rotation = f.number("rotation")) widget->setRotation(*rotation);
    if (auto visible = f.boolean("visible")) widget->setVisible(*visible);
    if (auto opacity = f.byte("opacity")) widget->setOpacity(*opacity);
    if (auto color = f.color("color")) widget->setColor(*color);
    if (auto cascade = f.boolean("cascadeOpacity")) widget->setCascadeOpacityEnabled(*cascade);
    if (auto cascade = f.boolean("cascadeColor")) widget->setCascadeColorEnabled(*cascade);
    if (auto z = f.integer("zOrder")) widget->setLocalZOrder(*z);
    if (auto touch = f.boolean("touchEnabled")) widget->setTouchEnabled(*touch);
    if (auto enabled = f.boolean("enabled")) widget->setEnabled(*enabled);
    if (auto bright = f.boolean("bright")) widget->setBright(*bright);
    if (const json* layout = f.value("layout")) {
        if (!layout->is_object()) {
            f.wrong("layout", *layout, "an object with \"align\" and \"margin\"");
            // Leaving early is harmless only while the layout block is the last one; keys read
            // after it would be skipped.
            return;
        }
        Fields l(*layout, f.pathOf("layout"), build);
        using A = LayoutParameter::Align;
        // Whatever the object leaves out keeps its default, so an empty "layout" means top left
        // with no margins.
        LayoutParameter parameter;
        if (auto align = l.choice<A>("align", {{"topLeft", A::TopLeft},
                                               {"topCentre", A::TopCentre},
                                               {"topRight", A::TopRight},
                                               {"centreLeft", A::CentreLeft},
                                               {"centre", A::Centre},
                                               {"centreRight", A::CentreRight},
                                               {"bottomLeft", A::BottomLeft},
                                               {"bottomCentre", A::BottomCentre},
                                               {"bottomRight", A::BottomRight}})) {
            parameter.align = *align;
        }
        if (const json* margin = l.value("margin")) {
            bool ok = margin->is_array() && margin->size() == 4;
            for (size_t i = 0; ok && i < 4; ++i) {
                ok = (*margin)[i].is_number() && std::isfinite((*margin)[i].get<double>());
            }
            if (ok) {
                // The array has the same order as Margin's constructor: left, top, right, bottom.
                parameter.margin = Margin((*margin)[0].get<float>(), (*margin)[1].get<float>(),
                                          (*margin)[2].get<float>(), (*margin)[3].get<float>());
            } else {
                l.wrong("margin", *margin, "[left, top, right, bottom] of numbers");
            }
        }
        l.warnUnknownKeys();
        // buildWidget adds a child to its parent only after this, so a relative panel already
        // finds the parameter when addChild places its children.
        widget->setLayoutParameter(parameter);
    }
}

using CustomTypes = std::map<std::string, LayoutReader::CustomType>;

// Creates the widget with its defaults and applies the keys that belong to its type; the shared
// keys and the children are left to buildWidget. A wrong value does not stop it: the error is
// recorded and the widget is still returned.
Widget* makeBuiltIn(const std::string& type, Fields& f, Build& build) {
    if (type == "Widget") return Widget::create();
    if (type == "Panel") {
        Layout* panel = Layout::create();
        readPanel(panel, f);
        return panel;
    }
    if (type == "ScrollView") {
        ScrollView* view = ScrollView::create();
        readScrollView(view, f);
        return view;
    }
    if (type == "PageView") {
        PageView* view = PageView::create();
        readPanel(view, f);
        return view;
    }
    if (type == "ImageView") {
        ImageView* view = ImageView::create();
        if (auto p = f.picture("image")) view->loadTexture(*p);
        return view;
    }
    if (type == "Button") {
        Button* button = Button::create();
        if (auto p = f.picture("normal")) button->loadTextureNormal(*p);
        if (auto p = f.picture("pressed")) button->loadTexturePressed(*p);
        if (auto p = f.picture("disabled")) button->loadTextureDisabled(*p);
        if (auto font = f.string("titleFont")) button->setTitleFontName(*font);
        if (auto size = f.number("titleFontSize", 1, 1000, "a font size from 1 to 1000"))
            button->setTitleFontSize(*size);
        if (auto color = f.color("titleColor")) button->setTitleColor(*color);
        if (auto text = f.string("titleText")) button->setTitleText(*text);
        // As with Text, the looked-up title replaces the literal one when it is found.
        if (auto id = f.string("titleTextId")) {
            if (auto shown = lookUpText(*id)) button->setTitleText(*shown);
        }
        if (auto zoom = f.boolean("pressedZoom")) button->setPressedActionEnabled(*zoom);
        return button;
    }
    if (type == "CheckBox") {
        CheckBox* box = CheckBox::create();
        // loadTextures takes the five names together, so a missing or wrong one is passed as an
        // empty name.
        const std::string background = f.picture("background").value_or("");
        const std::string backgroundSelected = f.picture("backgroundSelected").value_or("");
        const std::string cross = f.picture("cross").value_or("");
        const std::string backgroundDisabled = f.picture("backgroundDisabled").value_or("");
        const std::string crossDisabled = f.picture("crossDisabled").value_or("");
        box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled);
        if (auto selected = f.boolean("selected")) box->setSelected(*selected);
        return box;
    }
    if (type == "Text") {
        Text* text = Text::create();
        readText(text, f, build);
        return text;
    }
    if (type == "TextAtlas") {
        TextAtlas* label = TextAtlas::create();
        readTextAtlas(label, f, build);
        return label;
    }
    if (type == "LoadingBar") {
        LoadingBar* bar = LoadingBar::create();
        if (auto p = f.picture("image")) bar->loadTexture(*p);
        using D = LoadingBar::Direction;
        if (auto d = f.choice<D>("direction", {{"left", D::LEFT}, {"right", D::RIGHT}})) bar->setDirection(*d);
        if (auto percent = f.number("percent", 0, 100, "a percentage from 0 to 100")) bar->setPercent(*percent);
        return bar;
    }
    return nullptr;
}

// Builds one widget and, through recursion, everything below it: type first, then the type's keys,
// the common keys, the custom handler and last the children. Null means that this object gave no
// widget, and the reason is already recorded in build.
Widget* buildWidget(const json& object, const std::string& path, int depth, const CustomTypes& custom,
                    const std::string& directory, Build& build) {
    if (!object.is_object()) {
        build.error(path, "expected a widget object, got " + shortDump(object));
        return nullptr;
    }
    // The root is built at depth 1, so 64 levels pass and a widget on the 65th is refused.
    if (depth > kMaxDepth) {
        build.error(path, "widgets nested more than " + std::to_string(kMaxDepth) + " deep");
        return nullptr;
    }
    Fields f(object, path, build);
    const std::optional<std::string> type = f.string("type");
    if (!type) {
        // A "type" that is present but not a text has already been reported by string().
        if (!f.has("type")) build.error(f.pathOf("type"), "missing");
        return nullptr;
    }
    Widget* widget = nullptr;
    // Stays null for built-in types, and the code below uses it to tell the two kinds apart.
    const LayoutReader::CustomType* customType = nullptr;
    if (builtInTypes().count(*type)) {
        widget = makeBuiltIn(*type, f, build);
    } else if (auto it = custom.find(*type); it != custom.end()) {
        customType = &it->second;
        widget = customType->factory ? customType->factory() : nullptr;
        if (!widget) {
            build.error(f.pathOf("type"), "the factory of \"" + *type + "\" made no widget");
            return nullptr;
        }
    } else {
        build.error(f.pathOf("type"), "unknown widget type \"" + *type + "\"");
        return nullptr;
    }
    readCommon(widget, f, build);
    if (customType) {
        // The handler gets every key of the object except the children, which are built below. It
        // runs after readCommon, so it can override the common properties.
        json options = object;
        options.erase("children");
        if (customType->handler) customType->handler(*type, widget, options);
        // The origin keeps what createCustomWidget needs to make the widget again: the type name,
        // the layout's folder and the options. The options are moved only after the handler has
        // used them.
        widget->setCustomOrigin(
            std::make_shared<const CustomWidgetOrigin>(CustomWidgetOrigin{*type, directory, std::move(options)}));
    }
    if (const json* children = f.value("children")) {
        if (!children->is_array()) {
            f.wrong("children", *children, "an array of widgets");
        } else {
            // Tests the widget itself and not its type name, so a custom type derived from
            // PageView gets its children as pages too.
            auto* pages = dynamic_cast<PageView*>(widget);
            for (size_t i = 0; i < children->size(); ++i) {
                Widget* child = buildWidget((*children)[i], f.pathOf("children") + "[" + std::to_string(i) + "]",
                                            depth + 1, custom, directory, build);
                // A failed child is skipped and its siblings are still built, so their problems
                // reach the same report. The recorded error discards the tree at the end anyway.
                if (!child) continue;
                if (pages) {
                    pages->addPage(child);
                } else {
                    widget->addChild(child);
                }
            }
        }
    }
    // The keys of a custom type belong to its handler, and this reader cannot tell which of them
    // are unknown.
    if (!customType) f.warnUnknownKeys();
    return widget;
}

// The deepest nesting of arrays and objects in JSON text, counted without parsing it.
int nestingDepth(const std::string& text) {
    // Brackets inside strings do not count: {"a": [1, {"b": "]"}]} has a depth of 3. Stray closing
    // brackets can take the count below zero, but the parser then rejects such text.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// nlohmann's messages start with a bracketed exception id that says nothing to an author.
std::string parseMessage(const char* what) {
    std::string message = what;
    if (!message.empty() && message[0] == '[') {
        const size_t end = message.find("] ");
        // Skips the bracket and the space after it; a message without that pair is returned whole.
        if (end != std::string::npos) message = message.substr(end + 2);
    }
    return message;
}

}  // namespace

// The one reader holds the registered types, the text lookup and the folder of the layout being
// built, and the loads share all of it.
LayoutReader& LayoutReader::getInstance() {
    static LayoutReader reader;
    return reader;
}

bool LayoutReader::registerCustomType(const std::string& typeName, Factory factory, OptionsHandler handler) {
    // A built-in name is refused because buildWidget looks there first and would never reach the
    // registration. The handler may be empty; the factory may not.
    if (typeName.empty() || builtInTypes().count(typeName) || !factory) {
        log("LayoutReader: cannot register the widget type \"%s\"", typeName.c_str());
        return false;
    }
    // Registering a name again replaces its earlier factory and handler.
    _customTypes[typeName] = CustomType{std::move(factory), std::move(handler)};
    return true;
}

bool LayoutReader::isCustomType(const std::string& typeName) const { return _customTypes.count(typeName) > 0; }

Widget* LayoutReader::widgetFromJsonFile(const std::string& fileName) {
    std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(fileName);
    if (!text) {
        // Keyed by the file name, so asking again for the same missing file does not fill the log.
        logOnce("layout:" + fileName, "layout file \"" + fileName + "\" not found");
        return nullptr;
    }
    return widgetFromJsonText(*text, fileName);
}

Widget* LayoutReader::widgetFromJsonText(const std::string& text, const std::string& fileName) {
    // The limit is 2 * 64 + 8 = 136. A tree 64 widgets deep needs 1 for the document, 64 objects
    // and 63 "children" arrays, or 128 in all, and a "layout" with its "margin" on the innermost
    // widget makes 130. The rest leaves some room for nested custom options. This check must come
    // before the parse to keep extreme nesting away from it.
    if (nestingDepth(text) > 2 * kMaxDepth + 8) {
        log("%s: nested too deeply to be a layout", fileName.c_str());
        return nullptr;
    }
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& e) {
        log("%s: not valid JSON: %s", fileName.c_str(), parseMessage(e.what()).c_str());
        return nullptr;
    }
    Build build(fileName);
    if (!document.is_object()) {
        build.error("$", "expected an object with \"root\", got " + shortDump(document));
        build.report();
        return nullptr;
    }
    Fields top(document, "$", build);
    // Sheets are loaded before the tree is built, because picture() accepts the name of a sprite
    // frame only when its sheet is already in the cache. A sheet that fails is recorded, and the
    // reading goes on to gather further errors.
    if (const json* sheets = top.value("spriteSheets")) {
        if (!sheets->is_array()) {
            top.wrong("spriteSheets", *sheets, "a list of sprite sheet names");
        } else {
            for (size_t i = 0; i < sheets->size(); ++i) {
                const json& sheet = (*sheets)[i];
                const std::string path = "$.spriteSheets[" + std::to_string(i) + "]";
                if (!sheet.is_string()) {
                    build.error(path, "expected a sprite sheet name, got " + shortDump(sheet));
                } else if (!FileUtils::isSafeContentName(sheet.get<std::string>()) ||
                           !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.get<std::string>())) {
                    build.error(path, "sprite sheet \"" + sheet.get<std::string>() + "\" cannot be loaded");
                }
            }
        }
    }
    const json* root = top.value("root");
    if (!root) build.error("$.root", "missing");
    top.warnUnknownKeys();

    Widget* widget = nullptr;
    if (root) {
        // A custom handler may load a layout of its own; each load keeps its own folder.
        const std::string outer = _filePath;
        _filePath = FileUtils::directoryOf(fileName);
        // The directory parameter is a reference to _filePath itself. A nested load must therefore
        // put the old value back before it returns, or the rest of the outer tree would record the
        // wrong folder.
        widget = buildWidget(*root, "$.root", 1, _customTypes, _filePath, build);
        _filePath = outer;
    }
    build.report();
    // All or nothing: one error anywhere in the file discards the whole tree, while warnings alone
    // still return it.
    return build.failed() ? nullptr : widget;
}

// Makes a custom widget again from its recorded origin by running the factory and then the
// handler. The common keys and the children are not applied here. If the type is gone or its
// factory returns null, a plain widget takes its place.
Widget* LayoutReader::createCustomWidget(const CustomWidgetOrigin& origin) {
    auto it = _customTypes.find(origin.type);
    if (it == _customTypes.end()) {
        logOnce("layout-type:" + origin.type, "LayoutReader: the widget type \"" + origin.type +
                                                  "\" is no longer registered; its clone is a plain widget");
        return Widget::create();
    }
    // A copy, so the functions stay alive even if one of them registers the same type name again
    // while it runs.
    const CustomType type = it->second;
    Widget* widget = type.factory();
    if (!widget) return Widget::create();
    const std::string outer = _filePath;
    // During the handler the reader points to the folder of the layout the widget first came from,
    // as it did when that was loaded. The previous folder is put back because this call may come
    // from within another load.
    _filePath = origin.directory;
    if (type.handler) type.handler(origin.type, widget, origin.options);
    _filePath = outer;
    return widget;
}

}  // namespace engine::ui

// Builds widget trees from layout files (".ExportJson" and ".json", one format), and keeps the
// custom widget types that layouts may use.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::ui {

class Widget;

// What a widget of a custom type was made from, kept so that its clones are made the same way.
struct CustomWidgetOrigin {
    std::string type;
    std::string directory;
    nlohmann::json options;
};

class LayoutReader {
public:
    using Factory = std::function<Widget*()>;
    // Given the type name, the new widget and the widget's object in the layout file. During the
    // call getFilePath() is the folder of the layout file.
    using OptionsHandler =
        std::function<void(const std::string& classType, Widget* widget, const nlohmann::json& options)>;

    static LayoutReader& getInstance();

    // Registers a widget type name for layouts; registering a name again replaces it. Built-in
    // type names cannot be replaced.
    bool registerCustomType(const std::string& typeName, Factory factory, OptionsHandler handler);
    bool isCustomType(const std::string& typeName) const;

    // The root widget of the layout file (autoreleased), or null when the file is missing or
    // broken. Every problem is logged with the file name and the JSON path.
    Widget* widgetFromJsonFile(const std::string& fileName);
    // The same from text; `fileName` names it in messages and gives the folder for custom types.
    Widget* widgetFromJsonText(const std::string& text, const std::string& fileName);

    // The folder of the layout file being read ("ui/" for "ui/main.ExportJson"); also set while a
    // custom widget is cloned.
    const std::string& getFilePath() const { return _filePath; }

    // A new widget of a custom type, made by its factory and given its options again.
    Widget* createCustomWidget(const CustomWidgetOrigin& origin);

    // The texts of a Text widget's "textId" and a button's "titleTextId": the game's text table in
    // the player's language. Without a lookup, or for an id it lacks, "text" and "titleText" show.
    using TextLookup = std::function<std::optional<std::string>(const std::string& id)>;
    void setTextLookup(TextLookup lookup) { _textLookup = std::move(lookup); }
    const TextLookup& getTextLookup() const { return _textLookup; }

    struct CustomType {
        Factory factory;
        OptionsHandler handler;
    };

private:
    LayoutReader() = default;

    std::map<std::string, CustomType> _customTypes;
    std::string _filePath;
    TextLookup _textLookup;
};

}  // namespace engine::ui

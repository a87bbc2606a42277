// A digit label widget: characters cut from a char map picture of equal cells, cell i holding the
// character start + i.
#pragma once

#include <string>

#include "engine/scene/LabelAtlas.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap);

    // A missing char map is logged once and leaves the label without glyphs.
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    const std::string& getCharMapFile() const { return _charMapFile; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    char getStartChar() const { return _startChar; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    TextAtlas() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    RefPtr<LabelAtlas> _label;
    std::string _text;
    std::string _charMapFile;
    int _itemWidth = 0;
    int _itemHeight = 0;
    char _startChar = '0';
};

}  // namespace engine::ui

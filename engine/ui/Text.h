// A text widget: a TrueType text with font name and size, in the widget's colour, on one line or
// wrapped and aligned in an area, with an optional shadow.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/FontRasterizer.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
public:
    using HAlignment = TextHAlignment;
    using VAlignment = TextVAlignment;

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // The text's colour is the widget's colour.
    void setTextColor(const Color3B& color) { setColor(color); }
    const Color3B& getTextColor() const { return getColor(); }
    // A zero area puts the text on one line and sizes the widget to it; otherwise the text wraps
    // at the area's width and the area is the widget's size (a zero height follows the text).
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _areaSize; }
    void setTextHorizontalAlignment(HAlignment alignment);
    HAlignment getTextHorizontalAlignment() const { return _hAlignment; }
    void setTextVerticalAlignment(VAlignment alignment);
    VAlignment getTextVerticalAlignment() const { return _vAlignment; }
    // A copy of the text in `color`, drawn under it moved by `offset`.
    void enableShadow(const Color3B& color, const Vec2& offset);
    void disableShadow();
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Vec2& getShadowOffset() const { return _shadowOffset; }
    const Color3B& getShadowColor() const { return _shadowColor; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Text() = default;
    bool init() override;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    // Gives the label the text's settings and the widget the label's size.
    void updateLabel();

    RefPtr<Label> _label;
    std::string _text;
    std::string _fontName = "Arial";
    float _fontSize = 20;
    Size _areaSize;
    HAlignment _hAlignment = HAlignment::LEFT;
    VAlignment _vAlignment = VAlignment::TOP;
    Vec2 _shadowOffset;
    Color3B _shadowColor = Color3B::BLACK;
    bool _shadowEnabled = false;
};

}  // namespace engine::ui

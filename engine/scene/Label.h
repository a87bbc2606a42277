// A line or block of TrueType text. The text is rasterised when it changes (once per text, font,
// size, box width and alignment, shared by labels showing the same), never while drawing; the
// colour is applied when drawn. The content size is the text's measured size, or the box size
// where one is given.
#pragma once

#include <string>

#include "engine/scene/FontRasterizer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Label : public Node {
public:
    static Label* create();
    // A system font by family name ("Arial" is the game's; it resolves to an installed font).
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // A font file under the asset folders (falls back to a system font of that name).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _style.fontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _style.fontSize; }

    // The box: a width above 0 wraps lines at it, a height above 0 fixes the height; 0 follows
    // the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_style.alignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _style.alignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // Multiplies the node's colour and opacity.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    // A copy of the text in `color` under it, moved by `offset`; the blur radius is accepted and
    // not drawn.
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
    void disableEffect();
    bool isShadowEnabled() const { return _shadow; }

    // The rasterised text (null for empty text or when no font is found).
    Texture2D* getTexture() const { return _texture.get(); }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Label() = default;
    void updateContent();

    std::string _text;
    TextStyle _style;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _dimensions;
    Color4B _textColor = Color4B::WHITE;
    bool _shadow = false;
    Color4B _shadowColor = Color4B::BLACK;
    Vec2 _shadowOffset;
    RefPtr<Texture2D> _texture;
    Vec2 _textOrigin;  // lower left of the text picture inside the content box
};

}  // namespace engine

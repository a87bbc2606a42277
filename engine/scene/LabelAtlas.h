// A label drawn from a picture of glyphs of one fixed size: glyph i is the character
// startChar + i, the cells laid out in rows from the top left.
#pragma once

#include <string>
#include <vector>

#include "engine/base/SmallBlocks.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class LabelAtlas : public Node {
public:
    // Null, with one log line, when the glyph picture cannot be loaded.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);
    static LabelAtlas* create(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                              int startCharMap);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    // Characters without a glyph leave their cell empty.
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    Texture2D* getTexture() const { return _texture.get(); }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    int getStartChar() const { return _startChar; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    LabelAtlas() = default;
    void updateQuads();

    std::string _text;
    RefPtr<Texture2D> _texture;
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _startChar = 0;
    std::vector<Vertex, SmallBlockAllocator<Vertex>> _vertices;
    std::vector<uint16_t, SmallBlockAllocator<uint16_t>> _indices;
    Color4B _drawnColor = Color4B::WHITE;
};

}  // namespace engine

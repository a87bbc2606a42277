// The panel: a widget that holds children, with an optional background colour or picture, optional
// clipping of its children to its rectangle, and absolute or relative placement of its children.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
public:
    // ABSOLUTE keeps every child where its position says; RELATIVE places children that carry a
    // layout parameter by its alignment and margins.
    enum class Type { ABSOLUTE, RELATIVE };
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();

    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    void setBackGroundColorType(BackGroundColorType type) { _backGroundColorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _backGroundColorType; }
    void setBackGroundColor(const Color3B& color) { _backGroundColor = color; }
    const Color3B& getBackGroundColor() const { return _backGroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { _backGroundColorOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _backGroundColorOpacity; }
    // A picture stretched over the whole panel, under the colour; an empty name removes it.
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackGroundImageFile() const { return _backGroundImageFile; }

    // Children draw, and take touches, only inside the panel's rectangle.
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }

    void setLayoutType(Type type);
    Type getLayoutType() const { return _layoutType; }
    // Places the children of a relative panel now; it also happens when a child is added, when a
    // child's parameter or size changes and when the panel's size changes.
    void requestDoLayout();

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Layout();
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    void placeChild(Widget* child) const;

    RefPtr<Sprite> _backGroundImage;
    std::string _backGroundImageFile;
    TextureResType _backGroundImageType = TextureResType::LOCAL;
    Color3B _backGroundColor = Color3B::WHITE;
    BackGroundColorType _backGroundColorType = BackGroundColorType::NONE;
    Type _layoutType = Type::ABSOLUTE;
    uint8_t _backGroundColorOpacity = 255;
    bool _clippingEnabled = false;
};

}  // namespace engine::ui

// A picture widget: a file or a sprite frame, at its own size or stretched to the widget's size.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // A missing picture is logged once and leaves the widget without one.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _textureFile; }
    TextureResType getTextureResType() const { return _textureType; }

    // The widget takes each picture's size until a size is set; from then on pictures are
    // stretched over it.
    void setContentSize(const Size& size) override;
    bool isAdaptingToPicture() const { return _adaptToPicture; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ImageView() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    RefPtr<Sprite> _face;
    std::string _textureFile;
    TextureResType _textureType = TextureResType::LOCAL;
    bool _adaptToPicture = true;
};

}  // namespace engine::ui

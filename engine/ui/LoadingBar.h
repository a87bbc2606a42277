// A progress bar: a picture shown from one end up to a percentage of its width.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class LoadingBar : public Widget {
public:
    // LEFT fills from the left edge to the right, RIGHT from the right edge to the left.
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, float percent = 0);

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _textureFile; }
    // Held between 0 and 100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // The part of the bar that is shown, in the bar's own space.
    Rect getFilledRect() const;

    // The bar takes its picture's size until a size is set; then the picture is stretched.
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    LoadingBar() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    // Cuts the picture down to the filled part and places it.
    void updateFace();

    RefPtr<Sprite> _face;
    Rect _fullRect;  // the whole picture in its texture
    bool _fullRotated = false;
    std::string _textureFile;
    TextureResType _textureType = TextureResType::LOCAL;
    float _percent = 0;
    Direction _direction = Direction::LEFT;
    bool _adaptToPicture = true;
};

}  // namespace engine::ui

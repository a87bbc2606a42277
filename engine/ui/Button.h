// A push button: normal, pressed and disabled pictures (each optional), a title text, and a zoom
// while pressed. Subclasses may replace the look through the press-state hooks.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // Empty names leave that state without a picture: pressed falls back to normal, and disabled
    // to normal drawn grey. The button takes the normal picture's size until a size is set.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return _normalFile; }
    const std::string& getPressedFile() const { return _pressedFile; }
    const std::string& getDisabledFile() const { return _disabledFile; }

    // While pressed the face grows by the zoom scale (0.1 = 10 %).
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return _titleText; }
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return _titleFontName; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return _titleColor; }

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Button() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    // Places the pictures and the title for the size and the look (pressed ones zoomed).
    void layoutFaces();
    void updateTitle();

    RefPtr<Sprite> _normalFace;
    RefPtr<Sprite> _pressedFace;
    RefPtr<Sprite> _disabledFace;
    RefPtr<Label> _title;
    std::string _normalFile;
    std::string _pressedFile;
    std::string _disabledFile;
    TextureResType _normalType = TextureResType::LOCAL;
    TextureResType _pressedType = TextureResType::LOCAL;
    TextureResType _disabledType = TextureResType::LOCAL;
    std::string _titleText;
    std::string _titleFontName = "Arial";
    float _titleFontSize = 24;
    Color3B _titleColor = Color3B::WHITE;
    float _zoomScale = 0.1f;
    bool _pressedActionEnabled = false;
    bool _adaptToPicture = true;
};

}  // namespace engine::ui

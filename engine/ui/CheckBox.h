// A check box: a background with a cross over it while selected; a release inside toggles it.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled = "",
                            const std::string& crossDisabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // `backgroundSelected` is the background while a touch holds the box; empty names are skipped.
    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled = "", const std::string& crossDisabled = "",
                      TextureResType type = TextureResType::LOCAL);
    const std::string& getBackgroundFile() const { return _backgroundFile; }
    const std::string& getBackgroundSelectedFile() const { return _backgroundSelectedFile; }
    const std::string& getCrossFile() const { return _crossFile; }

    // Setting the state from code calls no listener; only a tap does.
    void setSelected(bool selected);
    void setSelectedState(bool selected) { setSelected(selected); }
    bool isSelected() const { return _selected; }
    bool getSelectedState() const { return _selected; }
    // Called after the touch event ENDED of the tap that toggled the box.
    void addEventListener(Callback callback) { _callback = std::move(callback); }

    // The box takes its background's size until a size is set.
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    CheckBox() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;
    void releaseUpEvent() override;

private:
    RefPtr<Sprite> _background;
    RefPtr<Sprite> _backgroundSelected;
    RefPtr<Sprite> _cross;
    RefPtr<Sprite> _backgroundDisabled;
    RefPtr<Sprite> _crossDisabled;
    std::string _backgroundFile;
    std::string _backgroundSelectedFile;
    std::string _crossFile;
    std::string _backgroundDisabledFile;
    std::string _crossDisabledFile;
    TextureResType _textureType = TextureResType::LOCAL;
    Callback _callback;
    bool _selected = false;
    bool _adaptToPicture = true;
};

}  // namespace engine::ui

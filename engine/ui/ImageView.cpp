// The picture widget.
#include "engine/ui/ImageView.h"

namespace engine::ui {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* view = create();
    if (view) view->loadTexture(name, type);
    return view;
}

Widget* ImageView::createCloneInstance() const { return ImageView::create(); }

void ImageView::copySpecialProperties(const Widget* model) {
    const auto* view = dynamic_cast<const ImageView*>(model);
    if (!view) return;
    _adaptToPicture = view->_adaptToPicture;
    loadTexture(view->_textureFile, view->_textureType);
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    _textureFile = name;
    _textureType = type;
}

void ImageView::setContentSize(const Size& size) {
    _adaptToPicture = false;
    Widget::setContentSize(size);
}

}  // namespace engine::ui

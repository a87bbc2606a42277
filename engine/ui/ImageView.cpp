// The picture widget.
#include "engine/ui/ImageView.h"

namespace engine::ui {

// Shows a single picture fitted to the widget's content size, which follows the picture until
// setContentSize fixes it.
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
    // Copied before loading, so that a model with a fixed size does not have its copy resized to
    // the picture.
    _adaptToPicture = view->_adaptToPicture;
    loadTexture(view->_textureFile, view->_textureType);
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    _textureFile = name;
    _textureType = type;
    _face = loadPicture(name, type);
    if (_face && _adaptToPicture) {
        // The base version leaves _adaptToPicture set, so the next picture can resize the view
        // again; the override would clear it.
        Widget::setContentSize(_face->getContentSize());
    } else {
        // Fits the new sprite to the existing size, which this path leaves alone.
        onSizeChanged();
    }
}

void ImageView::onSizeChanged() {
    if (_face) fitFace(_face.get(), Rect(Vec2::ZERO, _contentSize));
}

void ImageView::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_face) drawFace(_face.get(), renderer, transform);
}

void ImageView::setContentSize(const Size& size) {
    _adaptToPicture = false;
    Widget::setContentSize(size);
}

}  // namespace engine::ui

// Textures and the renderers watching them.
#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Never destroyed: textures held by static caches go away at exit after any other static.
std::vector<Texture2D::Observer*>& observers() {
    static auto* list = new std::vector<Texture2D::Observer*>();
    return *list;
}

uint64_t nextId() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Texture2D::Texture2D(Image image) : _image(std::move(image)), _id(nextId()) {}

Texture2D* Texture2D::createWithImage(Image image) {
    if (image.empty()) return nullptr;
    auto* texture = new Texture2D(std::move(image));
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    for (Observer* o : observers()) o->textureReleased(_id);
}

void Texture2D::updateWithImage(Image image) {
    _image = std::move(image);
    ++_version;
}

void Texture2D::addObserver(Observer* observer) {
    if (std::find(observers().begin(), observers().end(), observer) == observers().end()) {
        observers().push_back(observer);
    }
}

void Texture2D::removeObserver(Observer* observer) {
    auto& list = observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

}  // namespace engine

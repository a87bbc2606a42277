// A picture ready to draw: the pixels stay in memory and each renderer uploads its own copy once.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Image.h"

namespace engine {

class Texture2D : public Ref {
public:
    static Texture2D* createWithImage(Image image);
    ~Texture2D() override;

    const Image& getImage() const { return _image; }
    // Replaces the pixels; renderers upload them again before the next draw.
    void updateWithImage(Image image);

    int getPixelsWide() const { return _image.width; }
    int getPixelsHigh() const { return _image.height; }
    // One design unit per pixel.
    Size getContentSize() const { return Size(static_cast<float>(_image.width), static_cast<float>(_image.height)); }

    // Smooth (linear) or blocky (nearest) sampling when drawn scaled; smooth by default.
    void setAntiAliasTexParameters() { _smooth = true; }
    void setAliasTexParameters() { _smooth = false; }
    bool isSmooth() const { return _smooth; }

    // Unique for the run, never reused; renderers key their copies by it.
    uint64_t getId() const { return _id; }
    // Grows with every change of the pixels.
    unsigned int getVersion() const { return _version; }

    // Told when a texture goes away, so a renderer can free its copy.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void textureReleased(uint64_t id) = 0;
    };
    static void addObserver(Observer* observer);
    static void removeObserver(Observer* observer);

private:
    explicit Texture2D(Image image);
    Image _image;
    uint64_t _id;
    unsigned int _version = 1;
    bool _smooth = true;
};

}  // namespace engine

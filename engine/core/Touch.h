// One touch: where it started, where it was and where it is, in design coordinates (y up).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return _id; }
    const Vec2& getLocation() const { return _location; }
    const Vec2& getStartLocation() const { return _startLocation; }
    const Vec2& getPreviousLocation() const { return _previousLocation; }
    Vec2 getDelta() const { return _location - _previousLocation; }
    void moveTo(const Vec2& location) {
        _previousLocation = _location;
        _location = location;
    }

private:
    Touch(int id, const Vec2& location)
        : _id(id), _location(location), _startLocation(location), _previousLocation(location) {}
    int _id;
    Vec2 _location;
    Vec2 _startLocation;
    Vec2 _previousLocation;
};

}  // namespace engine

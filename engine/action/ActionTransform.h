// Interval actions on a node's transform: move, scale, rotate, Bezier path.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Changes a node's position, scale or rotation as progress runs from 0 to 1 over a duration. In
// each class create stores the goal, startWithTarget reads the node's present value, and update
// blends the two, so startWithTarget has to run before update has a sensible start. The "To"
// classes hold an end value, while the "By" classes hold a change and derive the end from the
// start. clone copies the goal but not the start, which makes the copy a fresh action.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(double duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(double duration, const Vec2& position) : ActionInterval(duration), _end(position) {}
    Vec2 _start;
    Vec2 _end;
};

// Moves by an offset; several at once on the same node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveBy(double duration, const Vec2& delta) : ActionInterval(duration), _delta(delta) {}
    Vec2 _delta;
    // Shifts during the run by whatever else moved the node, so it is where the node would be
    // without this action's share.
    Vec2 _start;
    // The position the last update wrote; the difference to the node's present position is
    // movement from elsewhere.
    Vec2 _previous;
};

// Ends at the given scale whatever the node's scale was at the start; the single-value create uses
// the same scale on both axes.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(double duration, float sx, float sy) : ActionInterval(duration), _endX(sx), _endY(sy) {}
    float _startX = 1, _startY = 1;
    float _endX, _endY;
};

// Multiplies the scale found at the start: a factor of 1 leaves an axis alone and 0.5 halves it.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(double duration, float scale);
    static ScaleBy* create(double duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleBy(double duration, float sx, float sy) : ActionInterval(duration), _byX(sx), _byY(sy) {}
    float _startX = 1, _startY = 1;
    float _byX, _byY;
};

// Turns straight from the current rotation to the given one (no wrapping to the short way).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(double duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(double duration, float degrees) : ActionInterval(duration), _end(degrees) {}
    float _start = 0;
    float _end;
};

// Turns by an amount relative to the angle at the start; a negative amount turns the other way.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double duration, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(double duration, float degrees) : ActionInterval(duration), _by(degrees) {}
    float _start = 0;
    float _by;
};

// All three are positions in the same coordinates as the node's own position, not offsets from
// where the path begins.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// A cubic Bezier path from the current position through two control points to the end.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(double duration, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BezierTo(double duration, const BezierConfig& config) : ActionInterval(duration), _config(config) {}
    BezierConfig _config;
    Vec2 _start;
};

}  // namespace engine

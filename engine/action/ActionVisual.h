// Interval actions on a node's look: fades, tints and blinking.
#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"
#include "engine/base/Color.h"

namespace engine {

// Animates how a node looks over a duration: its opacity, its color or whether it is visible. The
// fades and the tint blend from the value found at the start to a fixed end, while Blink switches
// between two states and puts the first one back. FadeIn and FadeOut only fix the end opacity and
// take the rest from FadeTo.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(double duration, uint8_t opacity) : ActionInterval(duration), _end(opacity) {}
    uint8_t _start = 255;
    uint8_t _end;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);
    FadeIn* clone() const override;

private:
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);
    FadeOut* clone() const override;

private:
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

// Blends red, green and blue separately and leaves the opacity alone.
class TintTo : public ActionInterval {
public:
    static TintTo* create(double duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(double duration, const Color3B& color) : ActionInterval(duration), _end(color) {}
    Color3B _start;
    Color3B _end;
};

// Toggles visibility `times` times over the duration; the node's visibility is restored at the end.
class Blink : public ActionInterval {
public:
    static Blink* create(double duration, int times);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Each half blink shows or hides the node.
    double nextEventAfter(double t) const override;
    // Every event of a blink but the last is a switch of visibility, so one answer serves both
    // questions.
    double nextChangeAfter(double t) const override { return nextEventAfter(t); }

private:
    // A negative count becomes 0, which update treats as no blinking at all.
    Blink(double duration, int times) : ActionInterval(duration), _times(times > 0 ? times : 0) {}
    int _times;
    // Read at the start; both stop and the last update put it back.
    bool _originalVisible = true;
};

}  // namespace engine

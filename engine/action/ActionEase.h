// Easing wrappers: each maps the progress of an inner interval action through a curve.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // An inner action with parts of its own reaches them at eased times: every step may hold one.
    double nextEventAfter(double t) const override;
    double nextChangeAfter(double t) const override;
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    explicit ActionEase(ActionInterval* inner);
    // The curve; every curve maps 0 to 0 and 1 to exactly 1.
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> _inner;
};

#define ENGINE_DECLARE_EASE(Name)                                   \
    class Name : public ActionEase {                                \
    public:                                                         \
        static Name* create(ActionInterval* inner);                 \
        Name* clone() const override;                               \
                                                                    \
    protected:                                                      \
        explicit Name(ActionInterval* inner) : ActionEase(inner) {} \
        float ease(float t) const override;                         \
    };

ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceInOut)
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseExponentialInOut)

#undef ENGINE_DECLARE_EASE

// Elastic curves take the period of the spring (0.3 by default).
class EaseElastic : public ActionEase {
public:
    float getPeriod() const { return _period; }

protected:
    EaseElastic(ActionInterval* inner, float period) : ActionEase(inner), _period(period) {}
    float _period;
};

class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* inner, float period = 0.3f);
    EaseElasticIn* clone() const override;

protected:
    EaseElasticIn(ActionInterval* inner, float period) : EaseElastic(inner, period) {}
    float ease(float t) const override;
};

class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* inner, float period = 0.3f);
    EaseElasticOut* clone() const override;

protected:
    EaseElasticOut(ActionInterval* inner, float period) : EaseElastic(inner, period) {}
    float ease(float t) const override;
};

}  // namespace engine

// Buttons with a skeletal-animation face.
#include "game/widgets/ButtonArmature.h"

#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"

// Builds a button around an armature and turns the widget's press states into movements of it.
// Creation runs through init and loadButton, which store the face and the movement names before
// the first one plays. An empty pressed name selects scaling instead, and both the press and the
// release go by that name.
ButtonArmature* ButtonArmature::create(engine::Armature* face, const std::string& normal, const std::string& pressed,
                                       const std::string& disabled) {
    if (!face) return nullptr;
    auto* button = new ButtonArmature();
    if (button->init(face, normal, pressed, disabled)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

ButtonArmature* ButtonArmature::create(const std::string& armatureName, const std::string& normal,
                                       const std::string& pressed, const std::string& disabled) {
    return create(engine::Armature::create(armatureName), normal, pressed, disabled);
}

ButtonArmature::~ButtonArmature() {
    if (armature) armature->release();
}

bool ButtonArmature::init(engine::Armature* face, const std::string& normalName, const std::string& pressedName,
                          const std::string& disabledName) {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    loadButton(face, normalName, pressedName, disabledName);
    return true;
}

void ButtonArmature::loadButton(engine::Armature* face, const std::string& normalName, const std::string& pressedName,
                                const std::string& disabledName) {
    setArmature(face);
    setArmatureFrame(normalName, pressedName, disabledName);
    if (!armature) return;
    armature->getAnimation()->play(normal);
    addChild(armature);
    // Measured once the normal movement has been started, so the touch area fits the face. A box
    // of 80 by 40 puts the face at (40, 20).
    setContentSize(armature->getBoundingBox().size);
    armature->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void ButtonArmature::setArmatureFrame(const std::string& normalName, const std::string& pressedName,
                                      const std::string& disabledName) {
    normal = normalName;
    pressed = pressedName;
    disabled = disabledName;
}

engine::Rect ButtonArmature::rect() const { return armature ? armature->getBoundingBox() : engine::Rect(); }

void ButtonArmature::setArmature(engine::Armature* face) {
    // The new face is retained before the old one is released, so passing the current face again
    // can't destroy it. Null leaves the button without a face, which the press handlers check for.
    if (face) face->retain();
    if (armature) armature->release();
    armature = face;
}

void ButtonArmature::onPressStateChangedToPressed() {
    if (!armature) return;
    armature->setScale(1.0f);
    if (!pressed.empty()) {
        armature->getAnimation()->play(pressed);
        return;
    }
    // Stops a shrink still running from a quick release, which would otherwise work against the
    // growth to 1.1.
    armature->stopAllActions();
    armature->runAction(engine::ScaleTo::create(0.1, 1.1f));
}

void ButtonArmature::onPressStateChangedToNormal() {
    if (!armature) return;
    // Tests the pressed name, not the normal one, so that a release undoes whichever feedback the
    // press gave.
    if (!pressed.empty()) {
        armature->setScale(1.0f);
        armature->getAnimation()->play(normal);
        return;
    }
    armature->stopAllActions();
    armature->runAction(engine::ScaleTo::create(0.05, 1.0f));
}

void ButtonArmature::onPressStateChangedToDisabled() {
    if (!armature) return;
    // The face may still have the 1.1 scale of a press without a movement.
    armature->setScale(1.0f);
    armature->getAnimation()->play(disabled);
}

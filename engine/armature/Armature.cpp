// The armature node: movement roots, track nodes and their displays, posed by the player.
#include "engine/armature/Armature.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// A picture that cannot be found is an empty sprite (its name was logged once), so that display
// indices still match the file.
Node* createDisplayNode(const DisplayData& display) {
    Node* node = nullptr;
    if (display.kind == DisplayData::Kind::Text) {
        Label* label = Label::createWithSystemFont(display.text, display.font, display.fontSize);
        // The text color has no alpha of its own and is made opaque; fading comes from the opacity
        // of the track.
        label->setTextColor(Color4B(display.textColor, 255));
        node = label;
    } else {
        node = Sprite::createWithSpriteFrameName(display.image);
        if (!node) node = Sprite::create();
    }
    node->setAnchorPoint(display.anchor);
    return node;
}

// Needs no special case for t = 1: once a key is reached, poseMovement starts from that key with t
// = 0, which gives a exactly.
float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Clamped before the cast because an ease may overshoot: from 200 to 250 at t = 1.2 is 260, which
// is held at 255 instead of wrapping around to 4.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(std::clamp(lerp(a, b, t), 0.0f, 255.0f)));
}

}  // namespace

Armature* Armature::create(const std::string& name) {
    // The armature shares ownership of the data, so it stays valid for as long as the node lives,
    // even if the manager lets go of it.
    std::shared_ptr<const ArmatureData> data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) {
        logOnce("armature:" + name, "No loaded animation file has the armature \"" + name + "\"");
        return nullptr;
    }
    auto* armature = new Armature(std::move(data));
    armature->init();
    armature->autorelease();
    return armature;
}

Armature::Armature(std::shared_ptr<const ArmatureData> data)
    : _data(std::move(data)),
      _animation(std::make_unique<ArmatureAnimation>(this)),
      _movementNodes(_data->movements.size()) {
    // Places the anchor on the skeleton's origin, so the node's position is where that origin
    // appears. A box from x = -50 with a width of 200 gives an anchor of 0.25. A side of length 0
    // uses 0 to avoid dividing by it.
    const Rect& box = _data->boundingBox;
    setContentSize(box.size);
    setAnchorPoint(Vec2(box.size.width > 0 ? -box.origin.x / box.size.width : 0,
                        box.size.height > 0 ? -box.origin.y / box.size.height : 0));
    // Track nodes and movement roots cascade as well, so opacity and color set on the armature
    // pass down to the displays.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

// The player advances only while the node is on stage. The callbacks capture this, so the step
// must be removed before the node dies; onExit does that with the same key.
void Armature::onEnter() {
    Node::onEnter();
    Director::getInstance()->addFrameStep(
        this, [this](double dt) { _animation->advance(dt); }, [this] { return _animation->timeToNextEvent(); },
        [this] { return _animation->timeToNextChange(); });
}

void Armature::onExit() {
    _animation->wake();
    Director::getInstance()->removeFrameStep(this);
    Node::onExit();
}

void Armature::cleanup() {
    _animation->stop();
    Node::cleanup();
}

// Looks in the movement on show only; nothing is returned before the first one is shown or for an
// index out of range.
Node* Armature::getTrackNode(int track) const {
    if (_shownMovement < 0) return nullptr;
    const MovementNodes& nodes = _movementNodes[static_cast<size_t>(_shownMovement)];
    if (track < 0 || static_cast<size_t>(track) >= nodes.tracks.size()) return nullptr;
    return nodes.tracks[static_cast<size_t>(track)].get();
}

// Display indices work as child indices because showMovement adds the displays in file order. An
// extra child put into a track node could shift them, and poseMovement sets the visibility of
// every child.
Node* Armature::getDisplayNode(int track, int display) const {
    Node* trackNode = getTrackNode(track);
    if (!trackNode || display < 0 || static_cast<size_t>(display) >= trackNode->getChildrenCount()) return nullptr;
    return trackNode->getChildren()[static_cast<size_t>(display)];
}

// Puts one movement on show and hides the one before. Its nodes are built the first time and kept,
// so switching back costs no new nodes. The index must be valid. The new movement is not posed
// here, so applyPose has to follow.
void Armature::showMovement(int index) {
    if (_shownMovement >= 0 && _shownMovement != index) {
        // A hidden movement rests at its first frame, wherever the frame that hid it fell.
        poseMovement(_shownMovement, 0);
        _movementNodes[static_cast<size_t>(_shownMovement)].root->setVisible(false);
    }
    _shownMovement = index;
    MovementNodes& nodes = _movementNodes[static_cast<size_t>(index)];
    if (!nodes.root) {
        const MovementData& movement = _data->movements[static_cast<size_t>(index)];
        nodes.root = Node::create();
        nodes.root->setCascadeOpacityEnabled(true);
        nodes.root->setCascadeColorEnabled(true);
        // Skeleton coordinates sit inside the content rectangle, which is the bounding box.
        const Rect& box = _data->boundingBox;
        // The same offset the anchor was worked out from: for a box from x = -50 the root sits at
        // 50, which is 0.25 of a width of 200.
        nodes.root->setPosition(box.size.width > 0 ? -box.origin.x : 0, box.size.height > 0 ? -box.origin.y : 0);
        for (const TrackData& track : movement.tracks) {
            Node* trackNode = Node::create();
            trackNode->setCascadeOpacityEnabled(true);
            trackNode->setCascadeColorEnabled(true);
            for (const DisplayData& display : track.displays) trackNode->addChild(createDisplayNode(display));
            // The track's z orders it among its siblings, while tracks keeps file order, so
            // indices match the data whatever the z values are.
            nodes.root->addChild(trackNode, track.z);
            nodes.tracks.emplace_back(trackNode);
        }
    }
    // The root is held in _movementNodes, so it survives being taken out of the armature and is
    // simply put back here.
    if (nodes.root->getParent() != this) {
        nodes.root->removeFromParent();
        addChild(nodes.root.get());
    }
    nodes.root->setVisible(true);
    // -1 matches no key, so the next pose writes every track even if it rests on the same key as
    // before.
    nodes.heldKey.assign(nodes.tracks.size(), -1);
}

// Tells how many frames can pass before applyPose would change anything: 0 while a track is
// between two differing keys, and infinity when no track has a key ahead. Two equal keys at 0 and
// 10 give 6 at frame 4.
double Armature::framesToNextPoseChange(double frame) const {
    if (_shownMovement < 0) return std::numeric_limits<double>::infinity();
    const MovementData& movement = _data->movements[static_cast<size_t>(_shownMovement)];
    double next = std::numeric_limits<double>::infinity();
    for (const TrackData& track : movement.tracks) {
        const std::vector<KeyFrameData>& keys = track.keys;
        auto to = std::upper_bound(keys.begin(), keys.end(), frame,
                                   [](double f, const KeyFrameData& key) { return f < key.frame; });
        if (to == keys.end()) continue;
        if (to != keys.begin()) {
            const KeyFrameData& from = *(to - 1);
            // The display is left out of the comparison because it switches only when a key is
            // reached, which the distance below covers.
            const bool same = from.position == to->position && from.scaleX == to->scaleX && from.scaleY == to->scaleY &&
                              from.rotation == to->rotation && from.opacity == to->opacity && from.color == to->color;
            if (!same && from.ease != KeyEase::Hold) return 0;
        }
        next = std::min(next, to->frame - frame);
    }
    return next;
}

void Armature::applyPose(double frame) {
    if (_shownMovement >= 0) poseMovement(_shownMovement, frame);
}

// Needs the movement's nodes and heldKey to have been set up by showMovement.
void Armature::poseMovement(int index, double frame) {
    const MovementData& movement = _data->movements[static_cast<size_t>(index)];
    MovementNodes& nodes = _movementNodes[static_cast<size_t>(index)];
    for (size_t i = 0; i < movement.tracks.size(); ++i) {
        const std::vector<KeyFrameData>& keys = movement.tracks[i].keys;
        // The first key after the frame; the pose comes from the key before it.
        auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                     [](double f, const KeyFrameData& key) { return f < key.frame; });
        // Before the first key the track holds the first one, and after the last key it holds the
        // last one. In both cases from and to are the same key, which skips the ease and its
        // division.
        const KeyFrameData& from = next == keys.begin() ? keys.front() : *(next - 1);
        const KeyFrameData& to = (next == keys.begin() || next == keys.end()) ? from : *next;
        float t = 0;
        if (&to != &from) {
            // The ease belongs to the key being left. Between keys at 10 and 20, frame 15 enters
            // it as 0.5.
            t = applyKeyEase(from.ease, static_cast<float>((frame - from.frame) / (to.frame - from.frame)));
        }
        // Held on one key, the track looks as it did: a board at rest poses nothing again.
        const int held = t == 0 ? static_cast<int>(&from - keys.data()) : -1;
        if (held >= 0 && nodes.heldKey[i] == held) continue;
        // Set to -1 while the track is between keys, so that coming to rest on a key is written
        // once. A change made to a resting track node from outside stays until the track leaves
        // its key or the movement is shown again.
        nodes.heldKey[i] = held;
        Node* track = nodes.tracks[i].get();
        track->setPosition(Vec2(lerp(from.position.x, to.position.x, t), lerp(from.position.y, to.position.y, t)));
        track->setScaleX(lerp(from.scaleX, to.scaleX, t));
        track->setScaleY(lerp(from.scaleY, to.scaleY, t));
        track->setRotation(lerp(from.rotation, to.rotation, t));
        track->setOpacity(
            static_cast<uint8_t>(std::lround(std::clamp(lerp(from.opacity, to.opacity, t), 0.0f, 255.0f))));
        track->setColor(Color3B(lerpByte(from.color.r, to.color.r, t), lerpByte(from.color.g, to.color.g, t),
                                lerpByte(from.color.b, to.color.b, t)));
        const std::vector<Node*>& displays = track->getChildren();
        // The display comes from the earlier key and is never blended. An index of -1 matches no
        // child and hides them all.
        for (size_t d = 0; d < displays.size(); ++d) displays[d]->setVisible(static_cast<int>(d) == from.display);
    }
}

}  // namespace engine

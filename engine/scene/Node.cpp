// The scene-graph node.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Implements the scene tree and the services each node hangs on it. A parent retains its children,
// while a child points back without retaining. Insertion goes through insertChild and removal
// through detachChild, which keep the parent link, listener counts and running state in step.
// Actions, timers and listeners live in the Director's managers, keyed by the node; they are
// paused and resumed as the node leaves and enters the stage. Drawing runs down the tree through
// visit, which hands transform, opacity and colour to the children.
unsigned int nextOrderOfArrival() {
    static unsigned int counter = 0;
    return ++counter;
}
}  // namespace

Node::Node() = default;

Node* Node::create() {
    auto* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

Node::~Node() {
    // A node is only destroyed when nothing holds it, so it has no parent; its children go with it.
    for (Node* child : _children) {
        // Someone else may still hold the child after this release, so its pointer to the dying
        // parent is cleared first.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    if (_userObject) _userObject->release();
    Director* director = Director::getInstanceIfExists();
    // With no director left there is nothing to unregister from. Otherwise the managers must drop
    // this address before the memory goes.
    if (director) {
        director->getActionManager()->forgetTarget(this);
        director->getScheduler()->forgetTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

bool Node::init() { return true; }

// ---- tree ----

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before insertion, because insertChild may run the child's onEnter at once and that code
    // may read the tag.
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    if (child->_parent || child == this) {
        log("Node::addChild: the child already has a parent; not added");
        return;
    }
    child->retain();
    _children.push_back(child);
    child->_parent = this;
    // A branch that arrives with 3 listeners adds 3 to this node and to each ancestor, so input
    // finds its way down to them.
    if (child->_branchListeners) addBranchListeners(child->_branchListeners);
    child->_localZOrder = z;
    child->updateOrderOfArrival();
    _reorderChildDirty = true;
    // Under a running parent the child enters at once; otherwise it waits for the parent's onEnter
    // to reach it.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(static_cast<size_t>(it - _children.begin()), cleanup);
}

// The exit callbacks and cleanup run while the child is still linked to its parent, so they can
// use getParent and getScene. The list entry, parent link and listener counts are undone only
// afterwards.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = _children[index];
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may have changed the list; find the child again.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    if (child->_branchListeners) addBranchListeners(-child->_branchListeners);
    child->_parent = nullptr;
    _children.erase(it);
    // Comes last because it may destroy the child.
    child->release();
}

void Node::addBranchListeners(int count) {
    // Starts at this node itself and climbs to the root; detachChild passes a negative count to
    // take a branch out again.
    for (Node* n = this; n; n = n->_parent) n->_branchListeners += count;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) {
        size_t before = _children.size();
        removeChild(_children.back(), cleanup);
        // removeChild is virtual, and an override may leave the child in place. Detaching it
        // directly then makes the list shrink, without which the loop would not end.
        if (_children.size() == before) detachChild(_children.size() - 1, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const {
    // The first match in the current list order wins, and sorting can change that order when tags
    // repeat.
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* node = this;
    while (node->_parent) node = node->_parent;
    // Gives null when the topmost node is not a Scene, as in a branch not yet added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A fresh arrival number moves the child over its siblings of equal z, even when its z has not
    // changed.
    child->updateOrderOfArrival();
    _reorderChildDirty = true;
}

void Node::setLocalZOrder(int z) {
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

void Node::updateOrderOfArrival() { _orderOfArrival = nextOrderOfArrival(); }

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // Children with z 1, 0, 0 and arrivals 5, 7, 6 end up in the order of arrivals 6, 7, 5. The
    // work is done only after an insertion or reorder has set the flag.
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

void Node::setUserObject(Ref* object) {
    // Retained before the old one is released, so setting the same object again cannot destroy it
    // in between.
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

// ---- transform ----

void Node::setPosition(const Vec2& position) { _position = position; }
void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setScale(float scale) {
    _scaleX = scale;
    _scaleY = scale;
}
void Node::setScale(float scaleX, float scaleY) {
    // Goes through the virtual axis setters, unlike the uniform setScale, which writes both fields
    // itself. A subclass that watches scaling has to override all three.
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) { _scaleX = scaleX; }
void Node::setScaleY(float scaleY) { _scaleY = scaleY; }
void Node::setRotation(float degrees) { _rotation = degrees; }
void Node::setVisible(bool visible) { _visible = visible; }

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    float x = _position.x;
    float y = _position.y;
    // With size 100 x 50, anchor (0.5, 0.5) and position (0, 0), this gives (50, 25). Subtracting
    // the anchor below brings an unscaled, unrotated node's corner back to (0, 0).
    if (_ignoreAnchorPointForPosition) {
        x += anchor.x;
        y += anchor.y;
    }
    float cosR = 1, sinR = 0;
    if (_rotation != 0) {
        // Negated because degrees count clockwise while the matrix turns anticlockwise. At 90
        // degrees the sine is -1, so the node's x axis points down.
        const double radians = -static_cast<double>(_rotation) * M_PI / 180.0;
        cosR = static_cast<float>(std::cos(radians));
        sinR = static_cast<float>(std::sin(radians));
    }
    // translate(position) * rotate * scale * translate(-anchor)
    const float a = cosR * _scaleX;
    const float b = sinR * _scaleX;
    const float c = -sinR * _scaleY;
    const float d = cosR * _scaleY;
    // The translation is chosen so that the anchor point lands exactly on (x, y), whatever the
    // scale and rotation.
    return AffineTransform(a, b, c, d, x - a * anchor.x - c * anchor.y, y - b * anchor.x - d * anchor.y);
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The order matters: the node's own transform applies first, then its parent's, and so on up
    // to the root. Nothing is cached, so the cost grows with depth.
    for (const Node* p = _parent; p; p = p->_parent) t = t.then(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- colour and opacity ----

void Node::setOpacity(uint8_t opacity) { _opacity = opacity; }
void Node::setColor(const Color3B& color) { _color = color; }

uint8_t Node::getDisplayedOpacity() const {
    unsigned int value = _opacity;
    // Stops at the first ancestor that does not cascade; those above it have no effect, just as
    // visit passes 255 down from such a node. An opacity of 128 under a cascading parent of 128
    // gives 64.
    for (const Node* p = _parent; p && p->_cascadeOpacityEnabled; p = p->_parent) {
        value = value * p->_opacity / 255;
    }
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    unsigned int r = _color.r, g = _color.g, b = _color.b;
    for (const Node* p = _parent; p && p->_cascadeColorEnabled; p = p->_parent) {
        r = r * p->_color.r / 255;
        g = g * p->_color.g / 255;
        b = b * p->_color.b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// ---- stage life ----

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their callbacks is entered by
    // insertChild; the !_running test below then avoids entering it twice.
    _running = true;
    resume();
    // A copy, because callbacks may add or remove children and so invalidate iteration over the
    // live list.
    std::vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added from their callbacks is not entered, and
    // actions or timers started now begin paused.
    _running = false;
    std::vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this && child->_running) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> children = _children;
    // Reaches the whole subtree, whether or not it is running.
    for (Node* child : children) child->cleanup();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action started off the stage is added paused and begins when onEnter calls resume. The
    // timers below follow the same rule.
    Director::getInstance()->getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- timers ----

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, !_running, key, this);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !_running,
                                                      key, this);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->scheduleOnce(std::move(callback), this, delay, !_running, key, this);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::scheduleUpdate() {
    // The callback holds a bare pointer to this node, so the destructor has to make the scheduler
    // forget it.
    Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, !_running, this);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

// Affects this node alone; children are paused through their own onExit when the branch leaves the
// stage.
void Node::pause() {
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

// onEnter calls this, so a pause made before the node enters the stage does not last.
void Node::resume() {
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- drawing ----

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Hides the whole subtree, and leaves the stored visit colour and opacity as they were.
    if (!_visible) return;
    // The split around draw below needs the negative z children at the front of the list.
    sortAllChildren();
    const AffineTransform transform = getNodeToParentTransform().then(parentTransform);
    // Integer division rounds down: 200 under a parent value of 128 gives 100.
    _visitOpacity = static_cast<uint8_t>(static_cast<unsigned int>(_opacity) * parentOpacity / 255);
    _visitColor = Color3B(static_cast<uint8_t>(_color.r * parentColor.r / 255),
                          static_cast<uint8_t>(_color.g * parentColor.g / 255),
                          static_cast<uint8_t>(_color.b * parentColor.b / 255));
    // Without cascading, children start again from full opacity and white, whatever this node
    // shows.
    const uint8_t childOpacity = _cascadeOpacityEnabled ? _visitOpacity : 255;
    const Color3B childColor = _cascadeColorEnabled ? _visitColor : Color3B::WHITE;
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        _children[i]->visit(renderer, transform, childOpacity, childColor);
    }
    draw(renderer, transform);
    // Carries on from where the first loop stopped, so children with z of 0 or more are drawn over
    // this node.
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, transform, childOpacity, childColor);
}

void Node::draw(Renderer*, const AffineTransform&) {}

}  // namespace engine

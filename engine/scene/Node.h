// The scene-graph node: children in z order, transform, colour and opacity, actions, timers, stage life.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // ---- tree ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Every removal of a child, whatever its path, ends here; subclasses may watch it.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    // Widgets keep their own inner parts through this.
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Direct children only.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // The scene this node is in, if any.
    Scene* getScene() const;
    void reorderChild(Node* child, int localZOrder);
    // Puts the children in drawing order: ascending z, ties in order of arrival.
    void sortAllChildren();

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }

    // ---- transform ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The uniform scale; with different axis scales it is the X scale.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    // When set, the position is that of the node's lower left corner (layers and scenes).
    void setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // The same, with points relative to the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- colour and opacity ----
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    // The opacity after cascading from ancestors that cascade theirs.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacityEnabled = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    void setCascadeColorEnabled(bool enabled) { _cascadeColorEnabled = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

    // ---- stage life ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions and timers of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- timers ----
    // Every frame from the next one (interval 0), or every `interval` seconds, under `key`.
    void schedule(std::function<void(float)> callback, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    // Once, `delay` seconds from now; scheduling the key again replaces the pending call.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Timers and the per-frame update of this node; its actions go on.
    void unscheduleAllCallbacks();
    // Calls update() once per frame while the node is on the stage.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Pauses and resumes this node's actions, timers and input listeners.
    virtual void pause();
    virtual void resume();

    // ---- drawing ----
    // Draws the subtree: children with negative z under this node, the rest over it.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       const Color3B& parentColor);
    virtual void draw(Renderer* renderer, const AffineTransform& transform);
    // Values of the last visit, for draw().
    uint8_t getVisitOpacity() const { return _visitOpacity; }
    const Color3B& getVisitColor() const { return _visitColor; }

    unsigned int getOrderOfArrival() const { return _orderOfArrival; }

protected:
    friend class EventDispatcher;
    Node();
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
    void updateOrderOfArrival();

    std::vector<Node*> _children;
    Node* _parent = nullptr;
    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1;
    float _scaleY = 1;
    float _rotation = 0;
    int _localZOrder = 0;
    unsigned int _orderOfArrival = 0;
    int _tag = kInvalidTag;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;
    uint8_t _opacity = 255;
    Color3B _color = Color3B::WHITE;
    uint8_t _visitOpacity = 255;
    Color3B _visitColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _running = false;
    bool _reorderChildDirty = false;
    // Listeners ordered by this node's place in the scene, its own and those of the whole branch
    // (the dispatcher keeps the counts): input looks only into branches that have some.
    int _sceneGraphListeners = 0;
    int _branchListeners = 0;
    void addBranchListeners(int count);
};

}  // namespace engine

// A skeletal animation node: an armature from the loaded animation data and its movement player.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/scene/Node.h"

namespace engine {

// The node's content rectangle is the armature's bounding box: its content size is the box's size
// and its anchor point the skeleton's origin within the box, so the position places the skeleton's
// origin and getBoundingBox() gives the box in the parent's space. Opacity and colour cascade to
// the displays, and the armature takes them from parents that cascade theirs.
class Armature : public Node {
public:
    // Null (with one log line) when no loaded animation file has that armature.
    static Armature* create(const std::string& name);

    ArmatureAnimation* getAnimation() const { return _animation.get(); }
    const std::string& getArmatureName() const { return _data->name; }
    const ArmatureData& getArmatureData() const { return *_data; }
    // The bounding box in the skeleton's own space (origin at the skeleton's origin).
    const Rect& getArmatureBounds() const { return _data->boundingBox; }

    // The node that shows track `track` of the movement on show, or null.
    Node* getTrackNode(int track) const;
    // Track `track`'s display `display` of the movement on show, or null.
    Node* getDisplayNode(int track, int display) const;

    void onEnter() override;
    void onExit() override;
    // Cleaning up stops the movement for good, as it stops actions.
    void cleanup() override;

private:
    friend class ArmatureAnimation;
    explicit Armature(std::shared_ptr<const ArmatureData> data);
    // Shows the nodes of a movement (built on its first use) and hides the others.
    void showMovement(int index);
    // Poses every track of the movement on show at a frame position.
    void applyPose(double frame);
    // Poses every track of one movement, shown or not, at a frame position.
    void poseMovement(int index, double frame);
    // Frames from `frame` until some track of the movement on show looks different: 0 while one
    // is between two keys that differ, infinity when every track rests on its last key.
    double framesToNextPoseChange(double frame) const;

    std::shared_ptr<const ArmatureData> _data;
    std::unique_ptr<ArmatureAnimation> _animation;
    struct MovementNodes {
        RefPtr<Node> root;
        std::vector<RefPtr<Node>> tracks;
        // Per track, the key it was last posed holding (-1: none, or between two keys): a track
        // that holds the same key again is left as it is.
        std::vector<int> heldKey;
    };
    // Per movement, built when it first plays; each root is a child of this node.
    std::vector<MovementNodes> _movementNodes;
    int _shownMovement = -1;
};

}  // namespace engine

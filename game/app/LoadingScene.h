// The screen between screens: a loading animation and a hint while the old screen is torn down
// and the next one is built, step by step, over 115 frames. One loading layer serves the run.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Armature;
class Label;
class Scene;
}  // namespace engine

class LoadingScene : public engine::Layer {
public:
    enum TargetScenes { kTitle = 1, kMap = 2, kLevel = 3, kEndless = 4 };

    // A new scene holding the one loading layer, reset for the target; show it with a 1 s fade.
    static engine::Scene* scene(int target);
    static LoadingScene* getLoading();
    // The layer of the screen the last load led to: the map, the game layer for a level, else none.
    static engine::Node* getRunningLayer();

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    // The level the map starts at (the one after a level just won); set right after scene(kMap).
    void setMapLevel(int level) { mapLevel = level; }
    int getMapLevel() const { return mapLevel; }
    int getCounter() const { return counter; }
    int getTarget() const { return target; }
    bool isLoading() const { return loading; }
    engine::Label* getHint() const { return hint; }

private:
    LoadingScene() = default;
    void reset(int newTarget);
    void step();
    void prepare(engine::Scene* next);
    void layOut();

    bool loading = false;
    engine::Scene* prepared = nullptr;  // retained until the switch
    int mapLevel = 0;
    int target = kTitle;
    int counter = 0;
    engine::Armature* spinner = nullptr;
    engine::Label* hint = nullptr;
    static constexpr float kHintMargin = 30;
    static constexpr float kHintSize = 30;
    // A line's height for its font size.
    static constexpr float kLineSpacing = 1.2f;

    static LoadingScene* s_loadingScenes;
};

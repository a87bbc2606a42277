// The title: a short logo, the animated cover, a progress bar while the shared resources load
// once per run, then the campaign and endless start buttons.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Armature;
class Event;
class Ref;
class Scene;
namespace ui {
class LoadingBar;
class Widget;
}  // namespace ui
}  // namespace engine

class BeginScene : public engine::Layer {
public:
    static engine::Scene* scene();
    static BeginScene* create();
    ~BeginScene() override;
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // Builds the title over the logo.
    void toLoading();
    // The first load is over (or was done before): the buttons come alive.
    void initBegin();
    void buttonEvent(engine::Ref* sender, int type);
    int getLoadCounter() const { return counter; }

    // The title on stage, if any.
    static BeginScene* beginScene;
    // The first load has begun; later visits skip the logo and the load.
    static bool isinit;
    // A campaign level the player asked to start with (0 = none): it opens when the title is ready.
    static int startLevel;

private:
    BeginScene() = default;
    void showLogo();
    void firstLoadStep();
    void showProgress();

    engine::ui::Widget* layout = nullptr;
    engine::Armature* clouds = nullptr;
    engine::Armature* cover = nullptr;
    engine::ui::LoadingBar* progressBar = nullptr;
    int counter = 0;
    bool built = false;
};

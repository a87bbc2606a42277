// Fuzz target: the layout reader. A widget tree it builds is cloned, and both are put on the
// stage for a few frames of layout and drawing.
#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "tests/fuzz/FuzzEnvironment.h"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance().widgetFromJsonText(
        std::string(reinterpret_cast<const char*>(data), size), "ui/fuzz.ExportJson");
    if (root) {
        engine::ui::Widget* copy = root->clone();
        require(copy != nullptr, "a widget read from a layout cannot be cloned");
        require(copy->getChildrenCount() == root->getChildrenCount(), "a clone has other children");
        engine::Scene* stage = environment.stage();
        stage->addChild(root);
        stage->addChild(copy);
        environment.driver().runFrames(2);
        stage->removeAllChildren();
    }
    fuzzing::endInput();
    return 0;
}

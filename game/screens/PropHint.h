// The prop description shown the first time a prop is used on a compact screen: a dark full-screen
// panel with the description; any touch closes it.
#pragma once

#include "engine/ui/Layout.h"

class PropHint : public engine::ui::Layout {
public:
    static PropHint* create();
    bool init() override;

    // Describes the prop of that bar button (its tag); the button takes no touch meanwhile.
    void setHint(engine::ui::Widget* propButton);
    engine::ui::Widget* getButton() const { return button; }

private:
    PropHint() = default;
    void close();

    engine::ui::Widget* button = nullptr;
    bool closing = false;
};

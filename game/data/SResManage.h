// The layout of ready-made template widgets (icons, banners, hint bubbles) and copies of them.
#pragma once

#include <string>

namespace engine::ui {
class Widget;
}

class SResManage {
public:
    // Loads "ui_daojuicon.ExportJson" once and keeps its root.
    static void initRes();
    // A fresh copy of the root's direct child of that name, or null (logged once).
    static engine::ui::Widget* getTempImage(const std::string& name);

    static engine::ui::Widget* tempImage;
};

// Registers the game's own widget types with the layout reader, and gives it the game's texts.
#pragma once

class CustomManage {
public:
    static CustomManage* getInstance();
    void init();

private:
    CustomManage() = default;
};

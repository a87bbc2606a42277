// Registers the game's own widget types with the layout reader.
#pragma once

class CustomManage {
public:
    static CustomManage* getInstance();
    void init();

private:
    CustomManage() = default;
};

// The game's one entry to sound: background music and effects behind the stored sound switch.
#pragma once

#include <string>

class MusicManage {
public:
    static void initMusic();
    // Sets and stores the switch; nothing starts or stops at that moment.
    static void setMusic(bool on);
    static void playMusic(const std::string& file, bool loop);
    static void stopMusic(bool release);
    // Sound off: music and effects stop, and the switch is stored off.
    static void pauseMusic();
    // Sound on: the switch is stored on and the current piece plays again.
    static void resumeMusic();
    static void loadEffect(const std::string& name);
    static void playEffect(const std::string& name, bool loop = false);
    // "sounds2/NAME.ogg" for a name without '.', else the name itself.
    static std::string effectPath(const std::string& name);

    static bool s_isMusic;
    static std::string s_musicFile;
};

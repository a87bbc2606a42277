// Settings read from the Java side at launch and used by the screens afterwards.
#pragma once

#include <string>

class VersionManager {
public:
    static std::string ChannelName;
    static std::string ClientVersionCode;
    static std::string ClientVersionName;
    static std::string GameName;
};

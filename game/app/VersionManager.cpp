// Launch settings.
#include "game/app/VersionManager.h"

// Gives the launch settings their storage; the version code alone starts with a value.
std::string VersionManager::ChannelName;
std::string VersionManager::ClientVersionCode = "1";
std::string VersionManager::ClientVersionName;
std::string VersionManager::GameName;

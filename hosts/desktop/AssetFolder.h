// Telling whether a folder holds the content a program needs before anything reads it.
#pragma once

#include <string>
#include <vector>

namespace host {

// The files that mark the game's asset folder: the texts, the title's layout and the board's.
const std::vector<std::string>& gameAssetFiles();

// Empty when `folder` exists and holds every one of `needed` (paths under it); otherwise what is
// wrong, naming the folder and each missing file.
std::string checkAssetFolder(const std::string& folder, const std::vector<std::string>& needed);

// The folders the program looks for its content in when --assets names none, in order: "assets"
// beside the program, the data folder of the prefix it is installed in (share/merge-meadow/assets
// beside its bin/), and the copy in the build tree it was built in.
std::vector<std::string> defaultAssetFolders();
// The first of those that holds every one of `needed`; the last one when none does (its problem is
// then what the program reports).
std::string findAssetFolder(const std::vector<std::string>& needed);

}  // namespace host

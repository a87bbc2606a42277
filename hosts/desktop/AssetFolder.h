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

}  // namespace host

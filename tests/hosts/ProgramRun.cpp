// Running the program in a scratch folder.
#include "tests/hosts/ProgramRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace testing_support {

ProgramRun::ProgramRun() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/merge-meadow-run-XXXXXX";
    const char* made = mkdtemp(pattern);
    _folder = made ? made : "/tmp";
}

ProgramRun::~ProgramRun() {
    std::error_code ignored;
    // The prefix test keeps the destructor from removing /tmp itself when mkdtemp failed. The
    // error code overload keeps it from throwing.
    if (_folder.rfind("/tmp/merge-meadow-run-", 0) == 0) std::filesystem::remove_all(_folder, ignored);
}

int ProgramRun::run(const std::string& name, const std::string& arguments, const std::string& environment) const {
    std::filesystem::create_directories(_folder + "/" + name);
    // The arguments stand unquoted so that the shell splits them. MM_PROGRAM is a string literal
    // joined in by the preprocessor.
    const std::string command = "cd '" + _folder + "/" + name + "' && env " + environment + " '" MM_PROGRAM "' " +
                                arguments + " > out.txt 2>&1";
    // system gives the wait status, not the bare exit code: a program that exits with 2 gives 512,
    // hence the division by 256 in a caller.
    return std::system(command.c_str());
}

void ProgramRun::write(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(_folder + "/" + path).parent_path());
    std::ofstream(_folder + "/" + path, std::ios::binary) << text;
}

std::string ProgramRun::read(const std::string& path) const {
    // A missing file reads as an empty string.
    std::ifstream in(_folder + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ProgramRun::store(const std::string& path) const {
    // Reading a value as each kind logs the kinds it is not.
    engine::setLogSink([](const std::string&) {});
    engine::KeyValueStore store;
    std::vector<std::string> lines;
    // A store that cannot be opened gives an empty list.
    if (store.openFileReadOnly(_folder + "/" + path)) {
        for (const std::string& key : store.getAllKeys()) {
            lines.push_back(key + " = \"" + store.getStringForKey(key) + "\" " +
                            std::to_string(store.getIntegerForKey(key)) + " " + (store.getBoolForKey(key) ? "y" : "n"));
        }
    }
    // The sink is global, so it is put back before returning.
    engine::setLogSink(nullptr);
    return lines;
}

}  // namespace testing_support

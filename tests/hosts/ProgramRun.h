// Runs the merge-meadow program itself in a scratch folder, and reads what it left there.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The scratch folder, removed at the end.
    const std::string& folder() const { return _folder; }
    // Runs the program in `folder()/name` (made if needed) with the arguments, which may name
    // files there, and the environment's settings ("LANG=fr_FR.UTF-8"); its output goes to out.txt
    // beside them. The exit status.
    int run(const std::string& name, const std::string& arguments, const std::string& environment = "") const;
    // Writes a file under the folder.
    void write(const std::string& path, const std::string& text) const;
    std::string read(const std::string& path) const;
    // Every key of a store file with each kind of value it may hold, one a line.
    std::vector<std::string> store(const std::string& path) const;

private:
    std::string _folder;
};

}  // namespace testing_support

#pragma once
// What the lister tests share: a private temporary folder, file reading, and runs of the built
// programs with their outputs captured.
#include <filesystem>
#include <string>
#include <vector>

namespace listers::test {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path(const std::string& name) const { return root / name; }
    std::filesystem::path write(const std::string& name, const std::string& contents) const;

private:
    std::filesystem::path root;
};

// The whole file, or "<missing>" when there is no regular file of that name.
std::string readFile(const std::filesystem::path& path);

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs a program of the build's bin/ folder with the arguments and this process's environment.
ProgramRun runProgram(const std::string& name, const std::vector<std::string>& args);

} // namespace listers::test

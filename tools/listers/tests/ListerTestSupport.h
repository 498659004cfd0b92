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

// Runs a program of the build's bin/ folder with the arguments and this process's environment, input
// on its standard input.
ProgramRun runProgram(const std::string& name, const std::vector<std::string>& args, const std::string& input = {});

struct PipedRun {
    std::string commandLine; // as the process list showed it while the program waited
    ProgramRun run;
    std::string written; // what the program wrote into the pipe
};

// Runs a program whose output file `pipe` is made a named pipe, so that the program waits in the
// file's open: the process list is read while it waits, until `secret` has gone from the program's
// command line (at most 5 seconds), then the pipe is drained.
PipedRun runWithPipedOutput(const std::string& name, const std::vector<std::string>& args,
                            const std::filesystem::path& pipe, const std::string& secret);

} // namespace listers::test

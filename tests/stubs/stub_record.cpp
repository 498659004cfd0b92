// A stand-in for the viewer, the workflow editor and the lister tools: it appends the name it was
// started under and its arguments (one tab-separated line) to $VKX_STUB_RECORD, and what it was handed
// on its standard input, when anything, as a line "<name>\t<stdin>\t<text>". With
// $VKX_STUB_SLEEP_MS set it then waits that long, with $VKX_STUB_WAIT_FILE set until that file
// exists, and appends "<name>\tfinished", so tests can tell a program that ran to its end from one
// that was stopped. With $VKX_STUB_OUTPUT set, its text is written into the file named by the last
// argument, as a lister tool writes its list.

#include "StubInput.h"
#include "StubWait.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void append(const std::string& line)
{
    const char* file = std::getenv("VKX_STUB_RECORD");
    if (!file || !*file)
        return;
    const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = write(fd, text.data(), text.size());
    close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    std::string name = argv[0];
    if (const auto slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    std::string line = name;
    for (int i = 1; i < argc; ++i)
        line += std::string("\t") + argv[i];
    append(line);
    if (const std::string input = standardInputText(); !input.empty())
        append(name + "\t<stdin>\t" + input);
    const char* output = std::getenv("VKX_STUB_OUTPUT");
    if (output && argc > 1) {
        const int fd = open(argv[argc - 1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = write(fd, output, std::strlen(output));
            close(fd);
        }
    }
    const char* sleep = std::getenv("VKX_STUB_SLEEP_MS");
    const char* waitFile = std::getenv("VKX_STUB_WAIT_FILE");
    const bool waits = (sleep && *sleep) || (waitFile && *waitFile);
    if (sleep && *sleep)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    if (waitFile && *waitFile)
        waitForFile(waitFile);
    if (waits)
        append(name + "\tfinished");
    return 0;
}

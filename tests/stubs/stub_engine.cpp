// A stand-in for the engine program. It writes what the directives in the file it is given ask for,
// so tests can script the output a run produces:
//
//   #STUB PRINT text     text and a line end on standard output
//   #STUB STDERR text    text and a line end on standard error
//   #STUB PARTIAL text   text without a line end
//   #STUB SLEEP ms       a pause
//   #STUB CRLF | LF      the line end of the following lines (LF at start)
//   #STUB EXIT n         ends at once with exit code n
//   #STUB KILLSELF n     ends at once by signal n, as the out-of-memory killer ends a process
//   #STUB WRITE path     writes a small file at path, as a writer makes its dataset
//   #STUB WAITFILE path  stays silent until a file exists at path (or its folder is gone), so a
//                        test decides when the run goes on instead of guessing how long to sleep
//   #STUB ONTERM text    on SIGTERM writes text and a line end, and ends with exit code 1, as the
//                        engine ends a run it is asked to stop; several are written in their order
//   #STUB IGNORETERM     ignores SIGTERM, as an engine stuck in a plug-in would
//
// Directives are taken from the file named on the command line ("vkx FILE ..." or
// "vkx PARAMETER_FILE FILE") and from a file its "INCLUDE " line names, in order; for a generation
// line ("Generate kw dest \"dataset\" ..."), from the source dataset it names. A file without
// directives gives a short successful run. With $VKX_STUB_RECORD set, the command line is appended
// to that file first, one tab-separated line, and what came on standard input, when anything, as a
// line "vkx\t<stdin>\t<text>".

#include "StubInput.h"
#include "StubWait.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string lineEnd = "\n";
bool sawDirective = false;

// What a SIGTERM writes: plain data prepared beforehand, for the handler's write(2).
char termText[512];
size_t termTextSize = 0;

extern "C" void endOnTerm(int)
{
    ssize_t ignored = write(1, termText, termTextSize);
    (void)ignored;
    _exit(1);
}

void put(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

void record(int argc, char** argv)
{
    const char* file = std::getenv("VKX_STUB_RECORD");
    if (!file || !*file)
        return;
    std::string line = "vkx";
    for (int i = 1; i < argc; ++i)
        line += std::string("\t") + argv[i];
    if (const std::string input = standardInputText(); !input.empty())
        line += "\nvkx\t<stdin>\t" + input;
    const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        put(fd, line + "\n");
        close(fd);
    }
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

void runDirective(const std::string& directive)
{
    sawDirective = true;
    const auto blank = directive.find(' ');
    const std::string word = directive.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : directive.substr(blank + 1);
    if (word == "PRINT")
        put(1, rest + lineEnd);
    else if (word == "STDERR")
        put(2, rest + lineEnd);
    else if (word == "PARTIAL")
        put(1, rest);
    else if (word == "SLEEP")
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.c_str())));
    else if (word == "CRLF")
        lineEnd = "\r\n";
    else if (word == "LF")
        lineEnd = "\n";
    else if (word == "WAITFILE")
        waitForFile(rest);
    else if (word == "WRITE")
        std::ofstream(rest, std::ios::binary) << "written by the stub engine\n";
    else if (word == "EXIT")
        std::_Exit(std::atoi(rest.c_str()));
    else if (word == "KILLSELF") {
        std::signal(std::atoi(rest.c_str()), SIG_DFL);
        std::raise(std::atoi(rest.c_str()));
    } else if (word == "IGNORETERM")
        std::signal(SIGTERM, SIG_IGN);
    else if (word == "ONTERM") {
        const std::string text = rest + lineEnd;
        const size_t size = std::min(text.size(), sizeof termText - termTextSize);
        std::memcpy(termText + termTextSize, text.data(), size);
        termTextSize += size;
        std::signal(SIGTERM, endOnTerm);
    }
}

bool runFile(const std::string& name, int depth)
{
    std::ifstream in(name);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (startsWith(line, "#STUB "))
            runDirective(line.substr(6));
        else if (startsWith(line, "INCLUDE ") && depth == 0)
            runFile(line.substr(8), depth + 1);
        else if (startsWith(line, "Generate ") && depth == 0 && line.find('"') != std::string::npos)
            runFile(line.substr(line.find('"') + 1, line.find('"', line.find('"') + 1) - line.find('"') - 1),
                    depth + 1);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    record(argc, argv);
    int fileArg = 1;
    if (argc > 2 && std::string(argv[1]) == "PARAMETER_FILE")
        fileArg = 2;
    if (argc <= fileArg || !runFile(argv[fileArg], 0)) {
        put(1, "|FATAL |Unable to open the parameter file\n");
        put(1, "|INFORM|Translation FAILED.\n");
        put(1, "|INFORM|Translation ended\n");
        return 1;
    }
    if (!sawDirective) {
        put(1, "|STATRP|Reading...\n");
        put(1, std::string("|INFORM|Parameter file ") + argv[fileArg] + "\n");
        put(1, "|INFORM|Translation was SUCCESSFUL\n");
        put(1, "|INFORM|Translation ended\n");
    }
    return 0;
}

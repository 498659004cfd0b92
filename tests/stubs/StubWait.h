#pragma once
// Waiting for a file that a test creates when the stub may go on. A test that fails before it
// creates the file removes its folder on the way out, which also ends the wait, so no stub is left
// waiting behind a finished test.

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>

inline bool pathExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

inline void waitForFile(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    while (!pathExists(path) && pathExists(folder))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

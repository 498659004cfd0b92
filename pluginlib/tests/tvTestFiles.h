#pragma once
// Files for the input and output tests: a private folder that goes away with the test, and a file's
// whole text.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TestFolder {
public:
    TestFolder()
    {
        char pattern[] = "/tmp/pluginlib-io-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            path_ = pattern;
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder()
    {
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

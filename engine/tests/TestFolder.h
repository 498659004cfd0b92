#pragma once
// A private folder for one test, removed with it: test runs of several build trees share /tmp, and a
// fixed file name there would let one run read or delete another's files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TestFolder {
public:
    TestFolder()
    {
        std::string pattern = testing::TempDir() + "/vkxengine-test-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder()
    {
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

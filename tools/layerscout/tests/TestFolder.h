/*
 * The constructor derives a folder name from the running test and the process id and makes that
 * folder empty, and the destructor deletes it with all it holds. Text is written and read in
 * binary mode, so tests compare exact bytes.
 */
#pragma once
// A private temporary folder for one test, removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

class TestFolder
{
public:
    TestFolder()
    {
        // gtest gives null here outside a running test, so an object can be made inside a test but
        // not as a global.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("layerscout_") + info->test_suite_name() + "_" + info->name() + "_" +
                           std::to_string(::getpid());
        // Parameterized tests have names such as Cases/LayerscoutTest; their slashes would make
        // nested folders, of which the destructor would remove only the innermost.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() { std::filesystem::remove_all(path_); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(const std::string& name, const std::string& content) const
    {
        const std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    // A file that cannot be opened reads as an empty string, so an empty answer does not prove
    // that the file exists.
    static std::string read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

#pragma once
// Files for tests: a private folder that goes away with the test (runs of several build trees share
// /tmp, so no fixed name there), and a file's whole text.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <fstream>
#include <sstream>
#include <string>

class TestFolder {
public:
    TestFolder()
    {
        char pattern[] = "/tmp/vkx-test-XXXXXX";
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

// A limit on the size of the files this process writes, while the object lives: a write past it fails
// with EFBIG, as one to a full disk fails, without a disk to fill.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &kept_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        set(bytes);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &kept_);
        std::signal(SIGXFSZ, signal_);
    }
    void set(rlim_t bytes)
    {
        rlimit limit = kept_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    rlimit kept_{};
    void (*signal_)(int) = SIG_DFL;
};

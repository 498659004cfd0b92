#pragma once
// An output file whose every open, write and close is checked: the writer's model file, transfer file
// and table files must never be reported as written when the disk refused a byte. Text collects in a
// buffer and goes to the file in large blocks. After a failure every later call fails too, and error()
// names the path and the reason.

#include <string>
#include <string_view>

class tvStagedFile;

class CheckedFile {
public:
    enum class Mode { replace, append };

    CheckedFile() = default;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;
    // Closes an open file; a failure at that point is only visible to a caller that closed first.
    ~CheckedFile();

    // replace: creates the file or empties it; append: the file must exist and is written at its end.
    bool open(const std::string& path, Mode mode);
    // Writes into a staged file (which commits it, or not, when this one is closed); errors name the
    // staged file's destination.
    bool open(tvStagedFile& file);
    bool write(std::string_view bytes);
    // Copies the whole content of another file, which must be a regular file (a FIFO or a device is
    // refused, never waited on or read without end), reached as the protected-links rules let this user
    // reach it (tvOpenToRead); every byte `from' becomes `to'.
    bool copyFrom(const std::string& path, char from = 0, char to = 0);
    bool flush();
    // Flushes and closes; true only when every byte reached the file.
    bool close();

    bool isOpen() const { return fd_ >= 0; }
    bool failed() const { return !error_.empty(); }
    // "`path': reason", empty while nothing failed.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    bool fail(const std::string& path, int errorNumber);
    bool writeAll(const char* bytes, std::size_t n);

    int fd_ = -1;
    std::string path_;
    std::string buffer_;
    std::string error_;
};

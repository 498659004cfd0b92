/*
 * Text collects in a buffer and goes on to a descriptor, and the first failure is remembered in
 * error_. Small writes wait in buffer_ until a block is full; large ones and copied files pass it
 * by through writeAll, after a flush that keeps the bytes in order. The outcome is known only once
 * close() has flushed the rest and closed the descriptor.
 */
#include "CheckedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tvFiles.h"
#include "tvStagedFile.h"

namespace {

// Text is handed to the file in blocks of this size.
constexpr std::size_t kBlockSize = 65536;

} // namespace

CheckedFile::~CheckedFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool CheckedFile::fail(const std::string& path, int errorNumber)
{
    // The first failure stays: a later call that fails because of it passes EBADF, which would
    // hide the real reason.
    if (error_.empty())
        error_ = "`" + path + "': " + std::strerror(errorNumber);
    return false;
}

bool CheckedFile::open(const std::string& path, Mode mode)
{
    if (fd_ >= 0 && !close())
        return false;
    path_ = path;
    error_.clear();
    buffer_.clear();
    const int flags = mode == Mode::replace ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY | O_APPEND;
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    return fd_ >= 0 || fail(path, errno);
}

bool CheckedFile::open(tvStagedFile& file)
{
    if (fd_ >= 0 && !close())
        return false;
    path_ = file.destination();
    error_.clear();
    buffer_.clear();
    // The copy shares the staged file's offset but is closed on its own, so close() leaves the
    // staged file's descriptor open.
    fd_ = file.descriptor() < 0 ? -1 : ::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0);
    return fd_ >= 0 || fail(path_, file.descriptor() < 0 ? EBADF : errno);
}

bool CheckedFile::writeAll(const char* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t done = ::write(fd_, bytes, n);
        if (done < 0 && errno == EINTR)
            continue;
        // A write that returns zero sets no errno, so EIO is reported; going on would repeat the
        // same call.
        if (done <= 0)
            return fail(path_, done < 0 ? errno : EIO);
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool CheckedFile::flush()
{
    if (failed())
        return false;
    if (fd_ < 0)
        return fail(path_, EBADF);
    const bool ok = writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
}

bool CheckedFile::write(std::string_view bytes)
{
    if (failed() || fd_ < 0)
        return fail(path_, EBADF);
    // A block of its own goes to the file as it is, behind what the buffer holds.
    if (bytes.size() >= kBlockSize)
        return flush() && writeAll(bytes.data(), bytes.size());
    buffer_.append(bytes);
    // With 65,000 bytes held, 1,000 more make 66,000, which passes 65,536 and flushes them all.
    return buffer_.size() < kBlockSize || flush();
}

bool CheckedFile::copyFrom(const std::string& path, char from, char to)
{
    if (!flush())
        return false;
    std::string refusal;
    const int in = tvOpenToRead(path, tvReadAs::named, refusal, O_NONBLOCK);
    if (!refusal.empty()) {
        if (error_.empty())
            error_ = refusal;
        return false;
    }
    if (in < 0)
        return fail(path, errno);
    struct stat info {};
    const int refused = ::fstat(in, &info) != 0 ? errno
                        : S_ISREG(info.st_mode) ? 0
                        : S_ISDIR(info.st_mode) ? EISDIR
                                                : EINVAL;
    if (refused != 0) {
        ::close(in);
        return fail(path, refused);
    }
    char block[kBlockSize];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = fail(path, errno);
        // Each search covers only the bytes behind the last hit: in "a,b,c" a comma is found at 1
        // and 3, then null ends the loop.
        if (from != to)
            for (char* p = block; n > 0 && (p = static_cast<char*>(std::memchr(p, from, block + n - p))) != nullptr;)
                *p++ = to;
        if (n <= 0 || !ok || !writeAll(block, static_cast<std::size_t>(n)))
            break;
    }
    ::close(in);
    // A refused write leaves ok true, so failed() is asked as well.
    return ok && !failed();
}

bool CheckedFile::close()
{
    if (fd_ < 0)
        return !failed();
    const bool flushed = flush();
    const int fd = fd_;
    // Forgotten before the call, so that the destructor cannot close the same number twice.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return fail(path_, errno);
    return flushed;
}

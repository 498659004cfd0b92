/*
 * Writes the files of a run so that a failure leaves no half-written file behind, and answers
 * questions about files by name. WriteTempFile and ReplaceFileContents both write through writeAll
 * to a descriptor from createTempFile, and remove the new file when a step fails. They differ in
 * reporting: the first throws, the second returns false and fills Error.
 */
#include "RunFiles.h"

#include "tempfile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <cstring>
#include <unistd.h>

namespace {

std::string failure(const std::string& what, const std::string& name, int error)
{
    return what + " \"" + name + "\": " + std::strerror(error);
}

bool writeAll(int fd, const QByteArray& contents)
{
    qsizetype done = 0;
    // One write may take only part of the data, so the loop goes on from where it stopped. A
    // signal that interrupts the call just repeats it.
    while (done < contents.size()) {
        const ssize_t n = write(fd, contents.constData() + done, size_t(contents.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString WriteTempFile(const QByteArray& Contents)
{
    auto file = vkxos::createTempFile("vkx", ".tmp");
    if (!file)
        throw ETempFileError(failure("Unable to create a temporary file in", vkxos::tempFolder(), errno));
    const bool written = writeAll(file->fd, Contents);
    // Saved at once, because close can overwrite errno.
    const int writeError = errno;
    const bool closed = close(file->fd) == 0;
    if (!written || !closed) {
        unlink(file->path.c_str());
        throw ETempFileError(
            failure("Unable to write the temporary file", file->path, written ? errno : writeError));
    }
    return QString::fromStdString(file->path);
}

void MakeTempFile(QString& FileName)
{
    FileName = WriteTempFile("\r\n");
}

void FixTrailingBackslash(QString& Path)
{
    if (Path.endsWith('\\'))
        Path.back() = '/';
}

bool IsGifDestination(const QString& Dataset)
{
    const QFileInfo info(Dataset);
    // isFile follows a link to its target, so links need the test of their own.
    return Dataset.endsWith(".gif", Qt::CaseInsensitive) && info.isFile() && !info.isSymLink();
}

QString FileVersion(const QString& Path)
{
    struct stat status {};
    if (::stat(Path.toLocal8Bit().constData(), &status) != 0)
        return {};
    // Meant for comparing as text only: the nanoseconds are not padded, so ".5" stands for 5 ns,
    // not half a second.
    return QString("%1:%2:%3.%4:%5")
        .arg(status.st_dev)
        .arg(status.st_ino)
        .arg(status.st_mtim.tv_sec)
        .arg(status.st_mtim.tv_nsec)
        .arg(status.st_size);
}

bool ReplaceFileContents(const QString& File, const QByteArray& Contents, QString& Error)
{
    const QByteArray path = File.toLocal8Bit();
    const QFileInfo info(File);
    // Made in the folder of File because rename cannot move a file to another file system.
    auto temp = vkxos::createTempFile("." + info.fileName().toStdString() + ".", ".tmp",
                                      info.absolutePath().toStdString() + "/");
    if (!temp) {
        Error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat old {};
    // The mask drops the file type bits and keeps the permissions: 0100640 gives 0640.
    const mode_t mode = stat(path.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // The chain stops at the first failure, so errno below belongs to that step. fsync comes
    // before the rename, or a crash could leave the name on a file whose contents never reached
    // the disk.
    bool done = fchmod(temp->fd, mode) == 0 && writeAll(temp->fd, Contents) && fsync(temp->fd) == 0;
    int error = errno;
    // close runs in any case, but its error counts only when no earlier step failed.
    if (close(temp->fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && std::rename(temp->path.c_str(), path.constData()) == 0)
        return true;
    // If done is still true here, the rename failed and errno is its own. It is read before unlink
    // can change it.
    error = done ? errno : error;
    unlink(temp->path.c_str());
    Error = QString::fromLocal8Bit(std::strerror(error ? error : EIO));
    return false;
}

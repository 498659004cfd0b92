#pragma once
// The file a lister writes its names into, one a line. Each line is flushed as it is written, so the
// names written before a failure stay in the file; every write and the close are checked, so a full
// disk is a failure and not a short list.
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

namespace listers {

class ListFile {
public:
    // Creates or truncates the file; false when it cannot be opened for writing.
    bool open(const std::string& path);
    // Writes the names to a stream the caller owns (standard output) instead of a file.
    void useStream(std::ostream& stream);
    // Writes the name and a line feed and flushes; false when the write failed.
    bool writeLine(std::string_view name);
    // Closes a file (a stream is only flushed); false when it could not be written out.
    bool close();

private:
    std::ofstream file;
    std::ostream* target = nullptr;
};

// A console message of the DB2 listers: the text, a line feed, flushed.
void say(std::ostream& out, std::string_view text);

// What the DB2 listers write when their output file cannot be opened, written or closed.
std::string outputFileError(const std::string& path);

} // namespace listers

/*
 * Pulls names from a callback into a file and turns the way the listing ended into an exit status.
 */
#include "CliList.h"

#include "ListFile.h"

namespace listers {

int writeCliList(const std::string& path, std::ostream& out, const NextName& next)
{
    ListFile file;
    if (!file.open(path)) {
        say(out, outputFileError(path));
        return 1;
    }
    std::optional<std::string> name;
    db2cli::SQLRETURN listed;
    while (db2cli::SQL_SUCCEEDED(listed = next(name))) {
        // After a failed write, listed still holds a success code, so the result is 1 even if
        // close succeeds.
        if (name && !file.writeLine(*name))
            break;
    }
    if (!file.close()) {
        say(out, outputFileError(path));
        return 1;
    }
    return listed == db2cli::SQL_NO_DATA ? 0 : 1;
}

} // namespace listers

#include "dsnscout.h"

#include "ListFile.h"
#include "db2cli.h"

#include <cstring>

using namespace db2cli;

namespace dsnscout {
namespace {

constexpr SQLSMALLINT nameBufferSize = SQL_MAX_DSN_LENGTH + 1;
constexpr SQLSMALLINT descriptionBufferSize = 255;

// Writes each data source's name until the list ends (0) or a call or a write fails (1).
int listDataSources(SQLHENV environment, const std::string& path, std::ostream& out)
{
    listers::ListFile file;
    if (!file.open(path)) {
        listers::say(out, listers::outputFileError(path));
        return 1;
    }
    SQLCHAR name[nameBufferSize] = {}, description[descriptionBufferSize] = {};
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLRETURN listed;
    while ((listed = SQLDataSources(environment, SQL_FETCH_NEXT, name, nameBufferSize, &nameLength, description,
                                    descriptionBufferSize, &descriptionLength)) == SQL_SUCCESS ||
           listed == SQL_SUCCESS_WITH_INFO) {
        const char* chars = reinterpret_cast<const char*>(name);
        if (!file.writeLine(std::string_view(chars, strnlen(chars, nameBufferSize - 1))))
            break;
    }
    if (!file.close()) {
        listers::say(out, listers::outputFileError(path));
        return 1;
    }
    return listed == SQL_NO_DATA ? 0 : 1;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream&)
{
    if (args.size() != 1) {
        listers::say(out, "Bad arguments");
        return 1;
    }
    SQLHENV environment = SQL_NULL_HANDLE;
    if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) != SQL_SUCCESS) {
        listers::say(out, "CLI driver error");
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
        return 1;
    }
    const int status = listDataSources(environment, args[0], out);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return status;
}

} // namespace dsnscout

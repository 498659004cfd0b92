/*
 * Allocates a CLI environment, walks its data sources into the output file and frees the
 * environment again. No connection is made, because SQLDataSources needs only the environment
 * handle. The walk is driven by writeCliList, which calls the lambda until a call no longer
 * succeeds or a write fails.
 */
#include "dsnscout.h"

#include "CliList.h"
#include "ListFile.h"

#include <cstring>

using namespace db2cli;

namespace dsnscout {
namespace {

// One byte more than the longest name, for the terminating zero.
constexpr SQLSMALLINT nameBufferSize = SQL_MAX_DSN_LENGTH + 1;
constexpr SQLSMALLINT descriptionBufferSize = 255;

// Writes each data source's name until the list ends (0) or a call or a write fails (1).
int listDataSources(SQLHENV environment, const std::string& path, std::ostream& out)
{
    SQLCHAR name[nameBufferSize] = {}, description[descriptionBufferSize] = {};
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    return listers::writeCliList(path, out, [&](std::optional<std::string>& source) {
        const SQLRETURN listed = SQLDataSources(environment, SQL_FETCH_NEXT, name, nameBufferSize, &nameLength,
                                                description, descriptionBufferSize, &descriptionLength);
        const char* chars = reinterpret_cast<const char*>(name);
        // The name is filled in even when the call ended the list; writeCliList tests the return
        // code before it looks at the name, so a leftover is not written twice.
        source.emplace(chars, strnlen(chars, nameBufferSize - 1));
        return listed;
    });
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

#include "ownerscout.h"

#include "CliList.h"
#include "CliSession.h"
#include "ListFile.h"

#include <cstring>

using namespace db2cli;

namespace ownerscout {
namespace {

const char* const schemaQuery = "SELECT SCHEMANAME FROM SYSCAT.SCHEMATA";
constexpr SQLLEN nameBufferSize = 19; // a DB2 schema name holds 18 characters

// Runs the query and writes the names; the output file is opened only once the query has run, so a
// failure before leaves it untouched. A NULL name is skipped; a fetch error ends the list.
int listSchemas(CliSession& session, const std::vector<std::string>& args, std::ostream& out)
{
    if (!session.open() || !session.connect(args[0], args[1], args[2]))
        return 1;
    char name[nameBufferSize] = {};
    SQLLEN indicator = 0;
    if (SQLBindCol(session.statement(), 1, SQL_C_CHAR, name, nameBufferSize, &indicator) != SQL_SUCCESS) {
        listers::say(out, "CLI driver error");
        return 1;
    }
    if (SQLExecDirect(session.statement(), reinterpret_cast<const SQLCHAR*>(schemaQuery), SQL_NTS) !=
        SQL_SUCCESS) {
        listers::say(out, "SQL error");
        return 1;
    }
    return listers::writeCliList(args[3], out, [&](std::optional<std::string>& schema) {
        const SQLRETURN fetched = SQLFetch(session.statement());
        schema.reset();
        if (indicator != SQL_NULL_DATA)
            schema.emplace(name, strnlen(name, nameBufferSize - 1));
        return fetched;
    });
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream&)
{
    if (args.size() != 4) {
        listers::say(out, "Bad arguments");
        return 1;
    }
    CliSession session(out);
    const int status = listSchemas(session, args, out);
    session.close();
    return status;
}

} // namespace ownerscout

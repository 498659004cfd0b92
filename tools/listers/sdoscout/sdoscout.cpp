/*
 * Logs on to an Oracle server, queries the tables that have spatial metadata and writes their
 * names to a file or, for "-", to standard output. The output is opened first; then an
 * OracleSession goes through connect, listTables and disconnect. OCI fills the session's slot
 * arrays in batches, and writeSlots hands them on to the ListFile. Statuses pass through check,
 * which decides whether the work goes on.
 */
#include "sdoscout.h"

#include "ListFile.h"
#include "oci.h"

#include <algorithm>
#include <cstring>

namespace sdoscout {
namespace {

const char* const usage = "USAGE: sdoscout <service> <username> <password> <filename>\n";
// The join keeps only tables the user owns, and UNIQUE lists a table with several metadata rows
// once.
const std::string spatialTableQuery =
    "SELECT UNIQUE(SDO_GEOM_METADATA.TABLE_NAME) FROM SDO_GEOM_METADATA, USER_TABLES WHERE "
    "SDO_GEOM_METADATA.TABLE_NAME = USER_TABLES.TABLE_NAME";

// Both the length of the fetch arrays and the number of rows asked for at a time; a larger request
// would overrun the arrays.
constexpr ub4 slotCount = 10;
constexpr sb4 slotWidth = 31;
constexpr ub4 errorTextSize = 512;

// Callers pass the length along with this pointer, so no terminating zero is relied on.
const OraText* oraText(const std::string& text)
{
    return reinterpret_cast<const OraText*>(text.data());
}

// One connection to the server: its handles, the fetch area of ten slots, and the status check.
// Every call of the connect sequence and of the query is checked; the first failure ends the work,
// and disconnect() then frees what was made.
class OracleSession {
public:
    OracleSession(std::ostream& out, std::ostream& err) : out(out), err(err) {}

    bool connect(const std::string& service, const std::string& user, const std::string& password);
    // Writes the names of the query into `names`; false on a failure.
    bool listTables(listers::ListFile& names);
    void disconnect();
    bool outputFailed() const { return writeFailed; }

private:
    bool check(sword status);
    bool setText(ub4 attribute, const std::string& value);
    bool rowCount(ub4& count);
    bool writeSlots(ub4 count, listers::ListFile& names);

    std::ostream& out;
    std::ostream& err;
    // Tells a failed write from a database failure, since listTables answers false for both.
    bool writeFailed = false;
    OCIEnv* environment = nullptr;
    OCIError* error = nullptr;
    OCIServer* server = nullptr;
    OCISvcCtx* context = nullptr;
    OCISession* session = nullptr;
    OCIStmt* statement = nullptr;
    OCIDefine* define = nullptr;
    // OCI gets the addresses of these three arrays in listTables and refills them at each fetch,
    // so the session must stay in place while the statement is in use.
    char slots[slotCount][slotWidth] = {};
    sb2 indicators[slotCount] = {};
    ub2 lengths[slotCount] = {};
};

// Writes the text of a status to standard error; answers whether the work goes on.
bool OracleSession::check(sword status)
{
    switch (status) {
    case OCI_SUCCESS:
        return true;
    case OCI_SUCCESS_WITH_INFO:
        err << "OCI_SUCCESS_WITH_INFO\n";
        return true;
    case OCI_NEED_DATA:
        err << "OCI_NEED_DATA\n";
        return false;
    // Counts as a failure here, so listTables tests for the normal end of rows itself before it
    // calls check.
    case OCI_NO_DATA:
        err << "OCI_NO_DATA\n";
        return false;
    case OCI_ERROR: {
        OraText text[errorTextSize] = {};
        sb4 code = 0;
        OCIErrorGet(error, 1, &code, text, errorTextSize, OCI_HTYPE_ERROR);
        const char* chars = reinterpret_cast<const char*>(text);
        err << "DATABASE ERROR: " << std::string_view(chars, strnlen(chars, errorTextSize)) << "\n";
        return false;
    }
    case OCI_INVALID_HANDLE:
        err << "OCI_INVALID_HANDLE\n";
        return false;
    case OCI_STILL_EXECUTING:
        err << "OCI_STILL_EXECUTING\n";
        return false;
    case OCI_CONTINUE:
        err << "OCI_CONTINUE\n";
        return false;
    default:
        return false;
    }
}

// Needs the session handle to be allocated already. The cast is there because OCIAttrSet takes a
// non-const pointer even for input.
bool OracleSession::setText(ub4 attribute, const std::string& value)
{
    return check(OCIAttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>(value.data()),
                            static_cast<ub4>(value.size()), attribute, error));
}

bool OracleSession::connect(const std::string& service, const std::string& user, const std::string& password)
{
    // The chain stops at the first failure, so no later step runs on a handle that was not made.
    // The order matters: the error handle comes early because later calls report through it, the
    // server is attached and set in the context before the session begins, and the credentials are
    // set before that too. The session then goes into the context, which the execute uses.
    const bool connected =
        check(OCIInitialize(OCI_THREADED | OCI_OBJECT, nullptr, nullptr, nullptr, nullptr)) &&
        check(OCIEnvInit(&environment, OCI_DEFAULT)) &&
        check(OCIHandleAlloc(environment, reinterpret_cast<void**>(&error), OCI_HTYPE_ERROR)) &&
        check(OCIHandleAlloc(environment, reinterpret_cast<void**>(&server), OCI_HTYPE_SERVER)) &&
        check(OCIServerAttach(server, error, oraText(service), static_cast<sb4>(service.size()), OCI_DEFAULT)) &&
        check(OCIHandleAlloc(environment, reinterpret_cast<void**>(&context), OCI_HTYPE_SVCCTX)) &&
        check(OCIAttrSet(context, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, error)) &&
        check(OCIHandleAlloc(environment, reinterpret_cast<void**>(&session), OCI_HTYPE_SESSION)) &&
        setText(OCI_ATTR_USERNAME, user) && setText(OCI_ATTR_PASSWORD, password) &&
        check(OCISessionBegin(context, error, session, OCI_CRED_RDBMS, OCI_DEFAULT)) &&
        check(OCIAttrSet(context, OCI_HTYPE_SVCCTX, session, 0, OCI_ATTR_SESSION, error)) &&
        check(OCIHandleAlloc(environment, reinterpret_cast<void**>(&statement), OCI_HTYPE_STMT));
    if (connected)
        out << "\nConnected to Oracle.\n" << std::flush;
    return connected;
}

// The count is a running total for the statement, not the size of the last batch, so listTables
// subtracts the previous total.
bool OracleSession::rowCount(ub4& count)
{
    count = 0;
    return check(OCIAttrGet(statement, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, error));
}

// Writes the first `count` slots (at most the ten there are); NULL names are skipped.
bool OracleSession::writeSlots(ub4 count, listers::ListFile& names)
{
    for (ub4 i = 0; i < std::min(count, slotCount); ++i) {
        if (indicators[i] == -1)
            continue;
        // A full slot has no terminating zero, so the reported length, capped at the slot width,
        // bounds the search for one.
        const std::size_t length = std::min<std::size_t>(lengths[i], slotWidth);
        if (!names.writeLine(std::string_view(slots[i], strnlen(slots[i], length)))) {
            writeFailed = true;
            return false;
        }
    }
    return true;
}

// The query delivers ten rows at each execute or fetch. A success with information is a success:
// its rows are written and fetching goes on; no data ends the rows; anything else is a failure.
bool OracleSession::listTables(listers::ListFile& names)
{
    if (!check(OCIStmtPrepare(statement, error, oraText(spatialTableQuery),
                              static_cast<ub4>(spatialTableQuery.size()), OCI_NTV_SYNTAX, OCI_DEFAULT)) ||
        !check(OCIDefineByPos(statement, &define, error, 1, slots, slotWidth, SQLT_CHR, indicators, lengths,
                              OCI_DEFAULT)))
        return false;
    // With a row count given, execute already fetches the first batch. No data here means that
    // fewer than ten rows matched; those rows are in the slots and still have to be written.
    sword last = OCIStmtExecute(context, statement, error, slotCount, 0, OCI_DEFAULT);
    if (last != OCI_NO_DATA && !check(last))
        return false;
    ub4 previous = 0;
    if (!rowCount(previous))
        return false;
    if (!writeSlots(previous, names))
        return false;
    bool more = last != OCI_NO_DATA;
    while (more) {
        last = OCIStmtFetch(statement, error, slotCount, OCI_FETCH_NEXT, OCI_DEFAULT);
        // A fetch that returns no data may still have delivered a last partial batch, so the count
        // is read before the loop ends. With 23 rows, execute brings 10, the first fetch raises
        // the total to 20, and the second returns no data with a total of 23, so 23 - 20 = 3 slots
        // are written.
        more = last == OCI_SUCCESS || last == OCI_SUCCESS_WITH_INFO;
        // Called only for its message; more already holds the decision.
        if (last == OCI_SUCCESS_WITH_INFO)
            check(last);
        ub4 count = 0;
        if (!rowCount(count))
            return false;
        // An unchanged total means the slots still hold the previous batch. With exactly 20 rows
        // the last fetch leaves the total at 20, and nothing is written twice.
        if (count > previous) {
            if (!writeSlots(count - previous, names))
                return false;
            previous = count;
        }
    }
    return last == OCI_NO_DATA || check(last);
}

// Frees what connect made, whether or not it got that far; the results are not looked at.
void OracleSession::disconnect()
{
    // The session ends before the server is detached, and the error handle is freed last because
    // both of those calls take it.
    OCIHandleFree(statement, OCI_HTYPE_STMT);
    OCISessionEnd(context, error, session, OCI_DEFAULT);
    OCIServerDetach(server, error, OCI_DEFAULT);
    OCIHandleFree(context, OCI_HTYPE_SVCCTX);
    OCIHandleFree(server, OCI_HTYPE_SERVER);
    OCIHandleFree(error, OCI_HTYPE_ERROR);
    out << "\nDisconnected from Oracle.\n" << std::flush;
}

void reportOutputFailure(std::ostream& err, const char* what, const std::string& path)
{
    err << "ERROR: Unable to " << what << " output file `" << path << "'.\n";
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Arguments after the fourth are ignored.
    if (args.size() < 4) {
        err << usage;
        return 1;
    }
    const std::string& path = args[3];
    // The output is opened before the logon, so a bad path is reported without connecting, but a
    // failed logon leaves an existing file emptied.
    listers::ListFile names;
    if (path == "-")
        names.useStream(out);
    else if (!names.open(path)) {
        reportOutputFailure(err, "open", path);
        return 1;
    }
    OracleSession oracle(out, err);
    const bool listed = oracle.connect(args[0], args[1], args[2]) && oracle.listTables(names);
    // Closed whether or not the listing worked; a failed close alone is enough to make the exit
    // status 1.
    const bool closed = names.close();
    if (oracle.outputFailed() || !closed)
        reportOutputFailure(err, "write", path);
    oracle.disconnect();
    return listed && closed ? 0 : 1;
}

} // namespace sdoscout

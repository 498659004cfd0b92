// The stand-in answers from its scenario as a server would: attach knows the scenario's services,
// a session begins only with a login the service lists, the one query it understands returns that
// login's rows, the row count grows with each delivery, and a scripted status replaces the answer
// of a given call. Handles live in one registry, so a stale or wrong handle answers
// OCI_INVALID_HANDLE instead of being followed.
#include "oci.h"

#include "OciScenario.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

// Common base that lets one registry own handles of different kinds. The type is fixed at
// construction and checked before a cast; the virtual destructor is needed because the registry
// deletes through this base.
struct OciHandle {
    explicit OciHandle(ub4 type) : type(type) {}
    virtual ~OciHandle() = default;
    const ub4 type;
};

struct OCIEnv : OciHandle {
    static constexpr ub4 handleType = OCI_HTYPE_ENV;
    OCIEnv() : OciHandle(handleType) {}
};

// The text of the latest failure reported on this handle. A successful call does not clear it, so
// it is meaningful only after a call that failed.
struct OCIError : OciHandle {
    static constexpr ub4 handleType = OCI_HTYPE_ERROR;
    OCIError() : OciHandle(handleType) {}
    std::optional<std::string> text;
};

struct OCIServer : OciHandle {
    static constexpr ub4 handleType = OCI_HTYPE_SERVER;
    OCIServer() : OciHandle(handleType) {}
    // Non-null while attached; points into the loaded scenario, which owns the service.
    const OciScenario::Service* service = nullptr;
};

struct OCISession : OciHandle {
    static constexpr ub4 handleType = OCI_HTYPE_SESSION;
    OCISession() : OciHandle(handleType) {}
    // Copies set through OCIAttrSet and compared with the scenario's logins when the session
    // begins.
    std::string user, password;
    const OciScenario::Login* login = nullptr; // set while the session is begun
};

// Ties a server and a session together for the calls that need both. It owns neither, so their
// pointers are looked up again with live before use.
struct OCISvcCtx : OciHandle {
    static constexpr ub4 handleType = OCI_HTYPE_SVCCTX;
    OCISvcCtx() : OciHandle(handleType) {}
    OCIServer* server = nullptr;
    OCISession* session = nullptr;
};

// Describes the caller's output arrays: slot i starts at buffer + i * width and has its own
// indicator and length. The arrays stay the caller's and must be valid whenever rows are
// delivered.
struct OCIDefine : OciHandle {
    static constexpr ub4 handleType = OCI_HTYPE_DEFINE;
    OCIDefine() : OciHandle(handleType) {}
    char* buffer = nullptr;
    sb4 width = 0;
    sb2* indicators = nullptr;
    ub2* lengths = nullptr;
};

struct OCIStmt : OciHandle {
    static constexpr ub4 handleType = OCI_HTYPE_STMT;
    OCIStmt() : OciHandle(handleType) {}
    bool prepared = false;
    // Owned by the registry like other handles, but its life follows the statement: a new define
    // replaces it and freeing the statement removes it.
    OCIDefine* define = nullptr;
    const std::vector<OciScenario::Row>* rows = nullptr; // set by execute
    // The cursor into rows. Both counters return to 0 at each execute; rowCount is what OCIAttrGet
    // reports.
    std::size_t nextRow = 0;
    ub4 rowCount = 0;
};

namespace {

// Compared byte for byte with the prepared text, so a different case or spacing is refused.
const char* const spatialTableQuery =
    "SELECT UNIQUE(SDO_GEOM_METADATA.TABLE_NAME) FROM SDO_GEOM_METADATA, USER_TABLES WHERE "
    "SDO_GEOM_METADATA.TABLE_NAME = USER_TABLES.TABLE_NAME";

// The whole state of the library, shared by the functions below. OCIInitialize replaces it as a
// unit, which also clears the handles, the call counters and the journal.
struct StandIn {
    bool initialized = false;
    std::optional<OciScenario> scenario;
    std::string unavailable; // why every attach fails when there is no scenario
    std::vector<std::unique_ptr<OciHandle>> handles;
    // Calls made so far per function; the current value selects the scripted status.
    std::map<std::string, int> uses;
    std::vector<std::string> journal;
};

StandIn& standIn()
{
    static StandIn state;
    return state;
}

// Compares addresses with the registered handles and never reads through the given pointer, so a
// stale one can be asked about. Null, or a handle of another type, gives null.
OciHandle* liveHandle(const void* handle, ub4 type)
{
    for (const auto& candidate : standIn().handles)
        if (candidate.get() == handle && candidate->type == type)
            return candidate.get();
    return nullptr;
}

template <typename T> T* live(const void* handle)
{
    // The downcast holds because liveHandle has already matched the type that belongs to T.
    return static_cast<T*>(liveHandle(handle, T::handleType));
}

// The registry takes ownership and the caller gets a plain pointer. It stays valid as the vector
// grows, since only the owning pointers move.
template <typename T> T* make()
{
    auto handle = std::make_unique<T>();
    T* made = handle.get();
    standIn().handles.push_back(std::move(handle));
    return made;
}

// Destroys the handle. Null matches nothing, so a statement that has no define can pass its
// pointer here.
void forget(const OciHandle* handle)
{
    std::erase_if(standIn().handles, [handle](const auto& candidate) { return candidate.get() == handle; });
}

// Writes a line such as "OCIServerAttach 4 0": the name, then the numbers. Callers pass only
// sizes, types and modes, so no names or passwords reach the journal.
void record(const std::string& function, std::initializer_list<long> arguments)
{
    std::string line = function;
    for (const long argument : arguments)
        line += " " + std::to_string(argument);
    standIn().journal.push_back(line);
}

// The error handle may be null; the text is then dropped and the status still answers.
sword failWith(OCIError* error, const std::string& text)
{
    if (error)
        error->text = text;
    return OCI_ERROR;
}

// Journals a call and answers its scripted status when that replaces the call's work (anything but
// 0, 1 and 100); the status's text goes to the call's error handle.
std::optional<sword> enter(const std::string& function, std::initializer_list<long> arguments, OCIError* error)
{
    record(function, arguments);
    // Counted before the arguments are checked, so a call refused for a bad handle uses up a
    // number too. Function entry is the only place that counts; answer reads the same number
    // again.
    const int use = ++standIn().uses[function];
    if (!standIn().scenario)
        return std::nullopt;
    const OciScenario::Status* status = standIn().scenario->statusOf(function, use);
    // These statuses let the call do its work first, and answer applies them afterwards. With
    // "status OCIStmtFetch 2 100" the second fetch still copies its rows and then reports 100.
    if (!status || status->status == OCI_SUCCESS || status->status == OCI_SUCCESS_WITH_INFO ||
        status->status == OCI_NO_DATA)
        return std::nullopt;
    if (error)
        error->text = status->text.empty() ? "scripted failure of " + function : status->text;
    return status->status;
}

// The answer of a call that did its work: a scripted 0, 1 or 100 replaces the call's own success.
sword answer(const std::string& function, sword own)
{
    // Only a success is replaced: a failure stays a failure, and a scripted 0 cannot hide that the
    // rows ran out.
    if (own != OCI_SUCCESS || !standIn().scenario)
        return own;
    const OciScenario::Status* status = standIn().scenario->statusOf(function, standIn().uses[function]);
    return status ? status->status : own;
}

// A scenario that cannot be loaded does not fail here. The reason is kept in unavailable and comes
// out at the first attach, where there is an error handle to carry it.
void loadScenario(StandIn& state)
{
    const char* path = std::getenv("VKX_OCI_SCENARIO");
    if (!path || !*path) {
        state.unavailable = "no Oracle client on this machine (VKX_OCI_SCENARIO names no scenario file)";
        return;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (!(file && text << file.rdbuf())) {
        state.unavailable = std::string("cannot read the OCI scenario file '") + path + "'";
        return;
    }
    OciScenarioParse parsed = parseOciScenario(text.str());
    if (!parsed.scenario) {
        state.unavailable = std::string("OCI scenario file '") + path + "', " + parsed.error;
        return;
    }
    state.scenario = std::move(parsed.scenario);
}

// Copies up to `count` rows from the cursor into the define's slots; 0 when all `count` came.
sword deliver(OCIStmt& statement, ub4 count)
{
    // Needs rows set by an execute, and a define whenever there is a row to copy.
    const std::vector<OciScenario::Row>& rows = *statement.rows;
    // The minimum keeps the unsigned subtraction from wrapping if the cursor were ever past the
    // end.
    const std::size_t available = rows.size() - std::min(statement.nextRow, rows.size());
    const std::size_t delivered = std::min<std::size_t>(count, available);
    OCIDefine* define = statement.define;
    for (std::size_t i = 0; i < delivered; ++i) {
        const OciScenario::Row& row = rows[statement.nextRow + i];
        // A NULL is told by the indicator -1; the slot's bytes are left as they were.
        if (!row) {
            define->indicators[i] = -1;
            define->lengths[i] = 0;
            continue;
        }
        // With width 4, "ROADS" is stored as "ROAD" with length 4 and indicator 5. No terminating
        // zero is written, so the reader must go by the length.
        const std::size_t length = std::min(row->size(), static_cast<std::size_t>(define->width));
        std::memcpy(define->buffer + i * static_cast<std::size_t>(define->width), row->data(), length);
        define->lengths[i] = static_cast<ub2>(length);
        // A cut value shows its full length in the indicator.
        define->indicators[i] = length < row->size() ? static_cast<sb2>(row->size()) : 0;
    }
    statement.nextRow += delivered;
    statement.rowCount += static_cast<ub4>(delivered);
    // Of 5 rows fetched 2 at a time, the third call copies one and answers OCI_NO_DATA. Of 4 rows,
    // the second call still succeeds and the third copies none, so callers must look at the row
    // count as well as the status.
    return delivered == count ? OCI_SUCCESS : OCI_NO_DATA;
}

// A null pointer gives an empty string whatever the length; otherwise the length alone bounds the
// text, without looking for a zero.
std::string textOf(const OraText* text, std::size_t length)
{
    return text ? std::string(reinterpret_cast<const char*>(text), length) : std::string();
}

} // namespace

const std::vector<std::string>& ocistandin::journal()
{
    return standIn().journal;
}

sword OCIInitialize(ub4 mode, void*, void*, void*, void*)
{
    StandIn& state = standIn();
    // Starts afresh, so handles from before are destroyed and later calls no longer find them.
    state = StandIn();
    state.initialized = true;
    // Comes before enter, which needs the scenario to find a status scripted for this very call.
    loadScenario(state);
    if (const auto failure = enter("OCIInitialize", {mode}, nullptr))
        return *failure;
    return answer("OCIInitialize", OCI_SUCCESS);
}

sword OCIEnvInit(OCIEnv** environment, ub4 mode)
{
    if (const auto failure = enter("OCIEnvInit", {mode}, nullptr))
        return *failure;
    // There is no error handle at this stage, so the refusal carries no text.
    if (!standIn().initialized || !environment)
        return OCI_ERROR;
    *environment = make<OCIEnv>();
    return answer("OCIEnvInit", OCI_SUCCESS);
}

sword OCIHandleAlloc(const void* parent, void** handle, ub4 type)
{
    if (const auto failure = enter("OCIHandleAlloc", {type}, nullptr))
        return *failure;
    // The parent must be a live environment. It is only checked, not stored, so the new handle
    // does not depend on it afterwards.
    if (!live<OCIEnv>(parent) || !handle)
        return OCI_INVALID_HANDLE;
    switch (type) {
    case OCI_HTYPE_ERROR:
        *handle = make<OCIError>();
        break;
    case OCI_HTYPE_SVCCTX:
        *handle = make<OCISvcCtx>();
        break;
    case OCI_HTYPE_STMT:
        *handle = make<OCIStmt>();
        break;
    case OCI_HTYPE_SERVER:
        *handle = make<OCIServer>();
        break;
    case OCI_HTYPE_SESSION:
        *handle = make<OCISession>();
        break;
    // Environments and defines are not allocated here; OCIEnvInit and OCIDefineByPos make them.
    default:
        return OCI_ERROR;
    }
    return answer("OCIHandleAlloc", OCI_SUCCESS);
}

sword OCIHandleFree(void* handle, ub4 type)
{
    if (const auto failure = enter("OCIHandleFree", {type}, nullptr))
        return *failure;
    OciHandle* freed = liveHandle(handle, type);
    // A define cannot be freed on its own, because its statement still points to it.
    if (!freed || type == OCI_HTYPE_DEFINE)
        return OCI_INVALID_HANDLE;
    // The define goes first, while the statement that leads to it still exists.
    if (type == OCI_HTYPE_STMT)
        forget(static_cast<OCIStmt*>(freed)->define);
    forget(freed);
    return answer("OCIHandleFree", OCI_SUCCESS);
}

sword OCIServerAttach(OCIServer* server, OCIError* error, const OraText* service, sb4 length, ub4 mode)
{
    // Resolved before enter, so a scripted text is written only to a live error handle. The same
    // order recurs in the calls below: a scripted failure is answered even when the other handles
    // are invalid.
    OCIError* err = live<OCIError>(error);
    if (const auto failure = enter("OCIServerAttach", {length, mode}, err))
        return *failure;
    OCIServer* attached = live<OCIServer>(server);
    if (!attached || !err)
        return OCI_INVALID_HANDLE;
    if (!standIn().scenario)
        return failWith(err, standIn().unavailable);
    // A negative length becomes 0 before the conversion to an unsigned size, which would otherwise
    // be huge.
    const std::string name = textOf(service, static_cast<std::size_t>(std::max<sb4>(length, 0)));
    // Stored before the check, so a failed attach leaves the handle unattached even if it was
    // attached before.
    attached->service = standIn().scenario->service(name);
    if (!attached->service)
        return failWith(err, "service '" + name + "' is not in the OCI scenario");
    return answer("OCIServerAttach", OCI_SUCCESS);
}

sword OCIServerDetach(OCIServer* server, OCIError* error, ub4 mode)
{
    OCIError* err = live<OCIError>(error);
    if (const auto failure = enter("OCIServerDetach", {mode}, err))
        return *failure;
    OCIServer* detached = live<OCIServer>(server);
    if (!detached || !err)
        return OCI_INVALID_HANDLE;
    // A second detach is an error, not a silent success.
    if (!detached->service)
        return failWith(err, "the server handle is not attached");
    detached->service = nullptr;
    return answer("OCIServerDetach", OCI_SUCCESS);
}

sword OCIAttrSet(void* target, ub4 targetType, void* value, ub4 size, ub4 attribute, OCIError* error)
{
    OCIError* err = live<OCIError>(error);
    if (const auto failure = enter("OCIAttrSet", {targetType, attribute}, err))
        return *failure;
    if (!err)
        return OCI_INVALID_HANDLE;
    if (OCISvcCtx* context = targetType == OCI_HTYPE_SVCCTX ? live<OCISvcCtx>(target) : nullptr) {
        bool set = false;
        // The assignment and the check are one step: a value that is no live server stores null
        // and answers OCI_INVALID_HANDLE.
        if (attribute == OCI_ATTR_SERVER)
            set = (context->server = live<OCIServer>(value)) != nullptr;
        else if (attribute == OCI_ATTR_SESSION)
            set = (context->session = live<OCISession>(value)) != nullptr;
        else
            return failWith(err, "attribute not supported");
        return set ? answer("OCIAttrSet", OCI_SUCCESS) : OCI_INVALID_HANDLE;
    }
    if (OCISession* session = targetType == OCI_HTYPE_SESSION ? live<OCISession>(target) : nullptr) {
        // The text is copied, so the caller may reuse its buffer. Only these text attributes use
        // size; the handle attributes above ignore it.
        const std::string text = textOf(static_cast<const OraText*>(value), size);
        if (attribute == OCI_ATTR_USERNAME)
            session->user = text;
        else if (attribute == OCI_ATTR_PASSWORD)
            session->password = text;
        else
            return failWith(err, "attribute not supported");
        return answer("OCIAttrSet", OCI_SUCCESS);
    }
    return OCI_INVALID_HANDLE;
}

sword OCIAttrGet(const void* target, ub4 targetType, void* value, ub4* size, ub4 attribute, OCIError* error)
{
    OCIError* err = live<OCIError>(error);
    if (const auto failure = enter("OCIAttrGet", {targetType, attribute}, err))
        return *failure;
    // The row count of a statement is the one thing that can be read, so other target types end as
    // invalid handles.
    OCIStmt* statement = targetType == OCI_HTYPE_STMT ? live<OCIStmt>(target) : nullptr;
    if (!err || !statement || !value)
        return OCI_INVALID_HANDLE;
    if (attribute != OCI_ATTR_ROW_COUNT)
        return failWith(err, "attribute not supported");
    // Copied as bytes because value is untyped; the caller must provide room for a ub4. The size
    // is only written, never read as a limit.
    std::memcpy(value, &statement->rowCount, sizeof statement->rowCount);
    if (size)
        *size = sizeof statement->rowCount;
    return answer("OCIAttrGet", OCI_SUCCESS);
}

sword OCISessionBegin(OCISvcCtx* context, OCIError* error, OCISession* session, ub4 credentials, ub4 mode)
{
    OCIError* err = live<OCIError>(error);
    if (const auto failure = enter("OCISessionBegin", {credentials, mode}, err))
        return *failure;
    OCISvcCtx* ctx = live<OCISvcCtx>(context);
    OCISession* begun = live<OCISession>(session);
    if (!err || !ctx || !begun)
        return OCI_INVALID_HANDLE;
    // Looked up again because the server may have been freed or detached since it was set on the
    // context.
    OCIServer* server = live<OCIServer>(ctx->server);
    if (!server || !server->service)
        return failWith(err, "the service context has no attached server");
    if (credentials != OCI_CRED_RDBMS)
        return failWith(err, "only database credentials are supported");
    for (const OciScenario::Login& login : server->service->logins)
        if (login.user == begun->user && login.password == begun->password)
            begun->login = &login;
    if (!begun->login)
        return failWith(err, "logon denied: wrong user name or password");
    return answer("OCISessionBegin", OCI_SUCCESS);
}

sword OCISessionEnd(OCISvcCtx* context, OCIError* error, OCISession* session, ub4 mode)
{
    OCIError* err = live<OCIError>(error);
    if (const auto failure = enter("OCISessionEnd", {mode}, err))
        return *failure;
    OCISession* ended = live<OCISession>(session);
    if (!err || !live<OCISvcCtx>(context) || !ended)
        return OCI_INVALID_HANDLE;
    // Ending a session twice is an error. The user and password stay in the handle, so it can
    // begin again without setting them anew.
    if (!ended->login)
        return failWith(err, "no session was begun");
    ended->login = nullptr;
    return answer("OCISessionEnd", OCI_SUCCESS);
}

sword OCIStmtPrepare(OCIStmt* statement, OCIError* error, const OraText* text, ub4 length, ub4 syntax, ub4 mode)
{
    OCIError* err = live<OCIError>(error);
    if (const auto failure = enter("OCIStmtPrepare", {length, syntax, mode}, err))
        return *failure;
    OCIStmt* prepared = live<OCIStmt>(statement);
    if (!err || !prepared)
        return OCI_INVALID_HANDLE;
    // Refusing other text here means execute never has to interpret a statement.
    if (textOf(text, length) != spatialTableQuery)
        return failWith(err, "the stand-in answers only the spatial-table query");
    prepared->prepared = true;
    return answer("OCIStmtPrepare", OCI_SUCCESS);
}

sword OCIDefineByPos(OCIStmt* statement, OCIDefine** define, OCIError* error, ub4 position, void* buffer,
                     sb4 width, ub2 type, sb2* indicators, ub2* lengths, ub4 mode)
{
    OCIError* err = live<OCIError>(error);
    if (const auto failure = enter("OCIDefineByPos", {position, width, type, mode}, err))
        return *failure;
    OCIStmt* defined = live<OCIStmt>(statement);
    if (!err || !defined || !define)
        return OCI_INVALID_HANDLE;
    // The indicators and lengths are mandatory because deliver writes to both without testing
    // them.
    if (position != 1 || type != SQLT_CHR || !buffer || width <= 0 || !indicators || !lengths)
        return failWith(err, "only column 1 as character slots with indicators and lengths is supported");
    // A repeated define replaces the former one, whose handle is then no longer live.
    forget(defined->define);
    defined->define = make<OCIDefine>();
    defined->define->buffer = static_cast<char*>(buffer);
    defined->define->width = width;
    defined->define->indicators = indicators;
    defined->define->lengths = lengths;
    *define = defined->define;
    return answer("OCIDefineByPos", OCI_SUCCESS);
}

sword OCIStmtExecute(OCISvcCtx* context, OCIStmt* statement, OCIError* error, ub4 iterations, ub4 rowOffset,
                     ub4 mode)
{
    OCIError* err = live<OCIError>(error);
    if (const auto failure = enter("OCIStmtExecute", {iterations, rowOffset, mode}, err))
        return *failure;
    OCISvcCtx* ctx = live<OCISvcCtx>(context);
    OCIStmt* executed = live<OCIStmt>(statement);
    if (!err || !ctx || !executed)
        return OCI_INVALID_HANDLE;
    // Found through the context, so the session must have been set there with OCIAttrSet as well
    // as begun.
    OCISession* session = live<OCISession>(ctx->session);
    if (!session || !session->login)
        return failWith(err, "not logged on");
    if (!executed->prepared)
        return failWith(err, "no statement prepared");
    // With 0 iterations a statement may be executed before its column is defined, as nothing is
    // copied yet.
    if (iterations > 0 && !executed->define)
        return failWith(err, "column 1 is not defined");
    // Each execute starts again at the first row. With 5 rows and 2 iterations it delivers two at
    // once, and the next fetch goes on with the third.
    executed->rows = &session->login->rows;
    executed->nextRow = 0;
    executed->rowCount = 0;
    // Asking for more rows than exist answers OCI_NO_DATA although the rows there are were
    // delivered.
    return answer("OCIStmtExecute", deliver(*executed, iterations));
}

sword OCIStmtFetch(OCIStmt* statement, OCIError* error, ub4 rows, ub2 orientation, ub4 mode)
{
    OCIError* err = live<OCIError>(error);
    if (const auto failure = enter("OCIStmtFetch", {rows, orientation, mode}, err))
        return *failure;
    OCIStmt* fetched = live<OCIStmt>(statement);
    if (!err || !fetched)
        return OCI_INVALID_HANDLE;
    if (!fetched->rows)
        return failWith(err, "fetch before execute");
    if (orientation != OCI_FETCH_NEXT)
        return failWith(err, "only the next rows can be fetched");
    // Every fetch fills the slots from the first one again, so the caller must have used the
    // previous batch by then.
    return answer("OCIStmtFetch", deliver(*fetched, rows));
}

sword OCIErrorGet(void* handle, ub4 recordNumber, sb4* code, OraText* buffer, ub4 size, ub4 type)
{
    // Passes no error handle, so a failure scripted for this call does not overwrite the text
    // about to be read.
    if (const auto failure = enter("OCIErrorGet", {recordNumber, size, type}, nullptr))
        return *failure;
    const OCIError* error = live<OCIError>(handle);
    if (!error || type != OCI_HTYPE_ERROR)
        return OCI_INVALID_HANDLE;
    // There is at most one record, so a caller that counts up from 1 stops at 2. Reading does not
    // remove the text.
    if (recordNumber != 1 || !error->text)
        return OCI_NO_DATA;
    // The same code for each failure; only the text tells them apart.
    if (code)
        *code = 1;
    if (buffer && size > 0) {
        // One byte is kept for the terminating zero: with size 5, "logon denied" comes back as
        // "logo". The test for size above 0 keeps size - 1 from wrapping.
        const std::size_t length = std::min<std::size_t>(error->text->size(), size - 1);
        std::memcpy(buffer, error->text->data(), length);
        buffer[length] = 0;
    }
    return answer("OCIErrorGet", OCI_SUCCESS);
}

#pragma once
// The Oracle Call Interface 8 calls sdoscout makes, answered by a stand-in from the scenario file
// named by $VKX_OCI_SCENARIO (see README.md). The declarations are this system's own: only the
// arguments the lister passes, with the interface's numeric codes. Without a scenario every attach
// fails with a clear error text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using sword = std::int32_t;
using sb4 = std::int32_t;
using ub4 = std::uint32_t;
using sb2 = std::int16_t;
using ub2 = std::uint16_t;
using OraText = unsigned char;

struct OCIEnv;
struct OCIError;
struct OCIServer;
struct OCISvcCtx;
struct OCISession;
struct OCIStmt;
struct OCIDefine;

// Statuses.
inline constexpr sword OCI_SUCCESS = 0;
inline constexpr sword OCI_SUCCESS_WITH_INFO = 1;
inline constexpr sword OCI_NEED_DATA = 99;
inline constexpr sword OCI_NO_DATA = 100;
inline constexpr sword OCI_ERROR = -1;
inline constexpr sword OCI_INVALID_HANDLE = -2;
inline constexpr sword OCI_STILL_EXECUTING = -3123;
inline constexpr sword OCI_CONTINUE = -24200;

// Modes, credentials, syntax, fetch orientation, external types.
inline constexpr ub4 OCI_DEFAULT = 0;
inline constexpr ub4 OCI_THREADED = 1;
inline constexpr ub4 OCI_OBJECT = 2;
inline constexpr ub4 OCI_CRED_RDBMS = 1;
inline constexpr ub4 OCI_NTV_SYNTAX = 1;
inline constexpr ub2 OCI_FETCH_NEXT = 2;
inline constexpr ub2 SQLT_CHR = 1;

// Handle types.
inline constexpr ub4 OCI_HTYPE_ENV = 1;
inline constexpr ub4 OCI_HTYPE_ERROR = 2;
inline constexpr ub4 OCI_HTYPE_SVCCTX = 3;
inline constexpr ub4 OCI_HTYPE_STMT = 4;
inline constexpr ub4 OCI_HTYPE_DEFINE = 6;
inline constexpr ub4 OCI_HTYPE_SERVER = 8;
inline constexpr ub4 OCI_HTYPE_SESSION = 9;

// Attributes.
inline constexpr ub4 OCI_ATTR_SERVER = 6;
inline constexpr ub4 OCI_ATTR_SESSION = 7;
inline constexpr ub4 OCI_ATTR_ROW_COUNT = 9;
inline constexpr ub4 OCI_ATTR_USERNAME = 22;
inline constexpr ub4 OCI_ATTR_PASSWORD = 23;

// Starts the interface afresh: forgets every handle of an earlier start and reads the scenario.
sword OCIInitialize(ub4 mode, void* context, void* mallocHook, void* reallocHook, void* freeHook);
sword OCIEnvInit(OCIEnv** environment, ub4 mode);
sword OCIHandleAlloc(const void* parent, void** handle, ub4 type);
sword OCIHandleFree(void* handle, ub4 type);
sword OCIServerAttach(OCIServer* server, OCIError* error, const OraText* service, sb4 length, ub4 mode);
sword OCIServerDetach(OCIServer* server, OCIError* error, ub4 mode);
sword OCIAttrSet(void* target, ub4 targetType, void* value, ub4 size, ub4 attribute, OCIError* error);
sword OCIAttrGet(const void* target, ub4 targetType, void* value, ub4* size, ub4 attribute, OCIError* error);
sword OCISessionBegin(OCISvcCtx* context, OCIError* error, OCISession* session, ub4 credentials, ub4 mode);
sword OCISessionEnd(OCISvcCtx* context, OCIError* error, OCISession* session, ub4 mode);
sword OCIStmtPrepare(OCIStmt* statement, OCIError* error, const OraText* text, ub4 length, ub4 syntax, ub4 mode);
// Column `position` of each row goes to slot i of `buffer` (`width` bytes a slot), with its null
// indicator (-1 for NULL) and returned length in element i of the two arrays.
sword OCIDefineByPos(OCIStmt* statement, OCIDefine** define, OCIError* error, ub4 position, void* buffer,
                     sb4 width, ub2 type, sb2* indicators, ub2* lengths, ub4 mode);
// Runs the statement and delivers the first `iterations` rows into the define's slots.
sword OCIStmtExecute(OCISvcCtx* context, OCIStmt* statement, OCIError* error, ub4 iterations, ub4 rowOffset,
                     ub4 mode);
sword OCIStmtFetch(OCIStmt* statement, OCIError* error, ub4 rows, ub2 orientation, ub4 mode);
// Copies the text of error record `record` (from 1) of an error handle, cut to `size` - 1 bytes.
sword OCIErrorGet(void* handle, ub4 record, sb4* code, OraText* buffer, ub4 size, ub4 type);

namespace ocistandin {

// The calls since the last OCIInitialize, one line each: the function name and its numeric
// arguments. Texts (service, user name, password) are never recorded.
const std::vector<std::string>& journal();

} // namespace ocistandin

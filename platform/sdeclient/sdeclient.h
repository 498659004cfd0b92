#pragma once
// The SDE 3.0 client calls that layerscout makes. On this system no SDE client exists: a stand-in
// answers the calls from a scenario file named by $VKX_SDE_SCENARIO (format in README.md). Without
// one every connect fails with sdeclient::NO_SCENARIO and a text that says so.
// Every call returns 0 on success and a non-zero code on failure; SE_error_get_string gives the text.

#include <cstddef>

inline constexpr std::size_t SDE_MESSAGE_SIZE = 512;

// The client's error record: its own code, the database's code and two texts.
struct SdeErrorRecord {
    long sdeError;
    long extError;
    char message1[SDE_MESSAGE_SIZE];
    char message2[SDE_MESSAGE_SIZE];
};

// What the client tells about an instance.
struct SdeInstanceConfig {
    char instance[SDE_MESSAGE_SIZE];
    long maxConnections;
};

struct SdeClientConnection;
using SdeConnectionHandle = SdeClientConnection*;

namespace sdeclient
{

// Privileges asked for by SE_table_list.
inline constexpr long READ_PRIVILEGE = 2;
inline constexpr long WRITE_PRIVILEGE = 8;

// The stand-in's own return codes; a scenario may make any call fail with a code of its own.
enum : long {
    NO_SCENARIO = -1001,
    SCENARIO_UNUSABLE = -1002,
    SERVER_NOT_FOUND = -1003,
    INSTANCE_NOT_FOUND = -1004,
    LOGIN_FAILED = -1005,
    INVALID_HANDLE = -1006,
    INVALID_PRIVILEGE = -1007,
    INVALID_ARGUMENT = -1008,
};

} // namespace sdeclient

// Opens a connection; on failure the record holds the error and the handle is left alone.
long SE_connection_create(const char* server, const char* instance, const char* database, const char* user,
                          const char* password, SdeErrorRecord* error, SdeConnectionHandle* connection);

long SE_instance_configuration(const char* server, const char* instance, SdeInstanceConfig* config);

// The client's text for a code, NUL-terminated, at most SDE_MESSAGE_SIZE bytes with the NUL.
long SE_error_get_string(long code, char* text);

// The record of the last failed call; a null handle is accepted, so that a failed connect can still
// be explained.
long SE_connection_get_ext_error(SdeConnectionHandle connection, SdeErrorRecord* error);

// The owner-qualified names of the tables on which the user holds the privilege, in server order.
// The array belongs to the client; give it back with SE_table_free_list.
long SE_table_list(SdeConnectionHandle connection, long privilege, long* count, char*** names);
void SE_table_free_list(long count, char** names);

long SE_connection_free(SdeConnectionHandle connection);

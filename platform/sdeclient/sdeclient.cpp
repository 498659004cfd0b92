// The SDE client stand-in: answers the client calls from the scenario of $VKX_SDE_SCENARIO.

#include "sdeclient.h"

#include "Scenario.h"
#include "sdeclient_control.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>

using namespace sdeclient;

// What a caller's handle points to: SE_connection_create makes it and enters it in the live set,
// and SE_connection_free takes it out and deletes it.
struct SdeClientConnection {
    Login login; // a copy: the scenario may be reset while connections are open
};

namespace
{

// One state serves all calls and has no lock, so callers must keep calls from running at the same
// time.
struct ClientState {
    bool loaded = false;
    long loadCode = 0;       // 0, NO_SCENARIO or SCENARIO_UNUSABLE
    std::string loadProblem; // the text of loadCode
    Scenario scenario;
    ExtendedError lastError; // of the last failed call
    // Handles are looked up here by address before they are dereferenced, so a freed one can be
    // refused without reading its memory.
    std::set<SdeClientConnection*> live;
};

// Never destroyed: connections may still be freed while other objects are destroyed at exit.
ClientState& state()
{
    static ClientState* const theState = new ClientState;
    return *theState;
}

void loadScenario(ClientState& s)
{
    if (s.loaded) {
        return;
    }
    // Set before the attempt, so a failed load is remembered as well and its code is returned
    // until reset().
    s.loaded = true;
    const char* path = std::getenv("VKX_SDE_SCENARIO");
    if (path == nullptr || *path == '\0') {
        s.loadCode = NO_SCENARIO;
        s.loadProblem = "No SDE 3.0 client on this system: VKX_SDE_SCENARIO names no scenario file";
        return;
    }
    // Binary mode passes line ends through untouched; rwReadLine deals with CR and LF itself.
    std::ifstream in(path, std::ios::binary);
    const std::string problem = in ? parseScenario(in, s.scenario) : "it cannot be opened";
    if (!problem.empty()) {
        // Drops what the lines before the bad one had set, so calls never answer from half a
        // scenario.
        s.scenario = Scenario{};
        s.loadCode = SCENARIO_UNUSABLE;
        s.loadProblem = std::string("SDE client scenario file '") + path + "' cannot be used: " + problem;
    }
}

std::string builtInText(long code)
{
    switch (code) {
    case 0:
        return "Success";
    case NO_SCENARIO:
    case SCENARIO_UNUSABLE:
        // The problem text is empty when someone asks for these codes before a load has failed.
        return state().loadProblem.empty() ? "No SDE scenario loaded" : state().loadProblem;
    case SERVER_NOT_FOUND:
        return "SDE server not found";
    case INSTANCE_NOT_FOUND:
        return "SDE instance not found on the server";
    case LOGIN_FAILED:
        return "Invalid user, password or database";
    case INVALID_HANDLE:
        return "Invalid SDE connection handle";
    case INVALID_PRIVILEGE:
        return "Invalid privilege";
    case INVALID_ARGUMENT:
        return "Invalid argument";
    default:
        return "Unknown SDE error " + std::to_string(code);
    }
}

// A text from the scenario wins over the built-in one, even for code 0.
std::string textOf(long code)
{
    const auto& texts = state().scenario.texts;
    auto it = texts.find(code);
    return it != texts.end() ? it->second : builtInText(code);
}

// The target must hold SDE_MESSAGE_SIZE bytes. A text of 600 bytes is cut to 511, which leaves
// room for the NUL.
void copyText(char* to, const std::string& text)
{
    const std::size_t n = std::min(text.size(), SDE_MESSAGE_SIZE - 1);
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

void fillRecord(SdeErrorRecord* record, const ExtendedError& error)
{
    record->sdeError = error.sdeError;
    record->extError = error.extError;
    copyText(record->message1, error.message1);
    copyText(record->message2, error.message2);
}

// The code a scenario makes this call fail with, or 0.
long injectedFailure(const char* call)
{
    const auto& failures = state().scenario.failures;
    auto it = failures.find(call);
    return it == failures.end() ? 0 : it->second;
}

// Records a failure as the last error, which SE_connection_get_ext_error reports.
long fail(long code, bool injected)
{
    ExtendedError error{code, 0, textOf(code), ""};
    // The scenario's record replaces the whole error, so its sdeError may differ from the code the
    // call returns. Failures that were not injected keep their own code and text.
    if (injected && state().scenario.extendedError) {
        error = *state().scenario.extendedError;
    }
    state().lastError = error;
    return code;
}

bool isLive(SdeConnectionHandle connection)
{
    return connection != nullptr && state().live.count(connection) != 0;
}

// The login these five texts open, or the code of the reason none does.
long findLogin(const Scenario& scenario, const char* server, const char* instance, const char* database,
               const char* user, const char* password, const Login*& found)
{
    bool serverKnown = false;
    bool instanceKnown = false;
    for (const Login& login : scenario.logins) {
        if (login.server != server) {
            continue;
        }
        serverKnown = true;
        if (login.instance != instance) {
            continue;
        }
        instanceKnown = true;
        if (login.database == database && login.user == user && login.password == password) {
            // Points into the scenario's list, so the caller must copy the login before the
            // scenario is reset.
            found = &login;
            return 0;
        }
    }
    // The flags add up over all logins, so the code names the furthest step any of them reached.
    // With only server A, instance 1 listed, asking for A, 2 gives INSTANCE_NOT_FOUND and asking
    // for B, 1 gives SERVER_NOT_FOUND.
    return !serverKnown ? SERVER_NOT_FOUND : !instanceKnown ? INSTANCE_NOT_FOUND : LOGIN_FAILED;
}

bool knowsInstance(const Scenario& scenario, const char* server, const char* instance)
{
    for (const Login& login : scenario.logins) {
        if (login.server == server && login.instance == instance) {
            return true;
        }
    }
    return false;
}

} // namespace

long SE_connection_create(const char* server, const char* instance, const char* database, const char* user,
                          const char* password, SdeErrorRecord* error, SdeConnectionHandle* connection)
{
    ClientState& s = state();
    loadScenario(s);
    // The record may itself be null here, so this failure goes only to the last error and the
    // return code.
    if (!server || !instance || !database || !user || !password || !error || !connection) {
        return fail(INVALID_ARGUMENT, false);
    }
    // Comes before the outcome is decided, so refused connects take as long as successful ones.
    if (s.scenario.delayMilliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(s.scenario.delayMilliseconds));
    }
    long code = s.loadCode;
    bool injected = false;
    const Login* login = nullptr;
    // A load problem comes first, then an injected failure, and only then the login check. When
    // nothing is injected the assignment leaves code at 0, which lets the next branch run.
    if (code == 0 && (code = injectedFailure("create")) != 0) {
        injected = true;
    } else if (code == 0) {
        code = findLogin(s.scenario, server, instance, database, user, password, login);
    }
    if (code != 0) {
        // Must run before the record is filled, because it builds the lastError that is copied
        // there.
        fail(code, injected);
        fillRecord(error, s.lastError);
        return code;
    }
    *connection = new SdeClientConnection{*login};
    s.live.insert(*connection);
    // Success clears the caller's record but leaves lastError alone, so the last failure can still
    // be asked for.
    fillRecord(error, ExtendedError{});
    return 0;
}

long SE_instance_configuration(const char* server, const char* instance, SdeInstanceConfig* config)
{
    ClientState& s = state();
    loadScenario(s);
    if (!server || !instance || !config) {
        return fail(INVALID_ARGUMENT, false);
    }
    if (s.loadCode != 0) {
        return fail(s.loadCode, false);
    }
    if (const long code = injectedFailure("configuration")) {
        return fail(code, true);
    }
    // An unknown server gets this code too; unlike a connect, this call does not tell the two
    // apart.
    if (!knowsInstance(s.scenario, server, instance)) {
        return fail(INSTANCE_NOT_FOUND, false);
    }
    copyText(config->instance, instance);
    config->maxConnections = 64;
    return 0;
}

// Loads nothing itself, so before the first load it knows only the built-in texts.
long SE_error_get_string(long code, char* text)
{
    if (text == nullptr) {
        return INVALID_ARGUMENT;
    }
    copyText(text, textOf(code));
    return 0;
}

long SE_connection_get_ext_error(SdeConnectionHandle connection, SdeErrorRecord* error)
{
    loadScenario(state());
    if (error == nullptr) {
        return INVALID_ARGUMENT;
    }
    // The failures of this call bypass fail(), since recording them would overwrite the very error
    // the caller is asking about.
    if (const long code = injectedFailure("ext_error")) {
        return code;
    }
    if (connection != nullptr && !isLive(connection)) {
        return INVALID_HANDLE;
    }
    fillRecord(error, state().lastError);
    return 0;
}

long SE_table_list(SdeConnectionHandle connection, long privilege, long* count, char*** names)
{
    if (!isLive(connection)) {
        return fail(INVALID_HANDLE, false);
    }
    if (count == nullptr || names == nullptr) {
        return fail(INVALID_ARGUMENT, false);
    }
    if (const long code = injectedFailure("table_list")) {
        return fail(code, true);
    }
    if (privilege != READ_PRIVILEGE && privilege != WRITE_PRIVILEGE) {
        return fail(INVALID_PRIVILEGE, false);
    }
    // The names come from the connection's own copy and so outlast reset(), whereas injected
    // failures follow the current scenario.
    const auto& tables =
        privilege == READ_PRIVILEGE ? connection->login.readTables : connection->login.writeTables;
    // The extra slot holds a closing null, so even a user without tables gets a real array to give
    // back. Each name is a separate allocation, as SE_table_free_list expects.
    char** list = new char*[tables.size() + 1];
    for (std::size_t i = 0; i < tables.size(); ++i) {
        list[i] = new char[tables[i].size() + 1];
        std::memcpy(list[i], tables[i].c_str(), tables[i].size() + 1);
    }
    list[tables.size()] = nullptr;
    *count = static_cast<long>(tables.size());
    *names = list;
    return 0;
}

// The count must be the one SE_table_list gave: a smaller one leaks names, and a larger one can
// run past the array. A null array is ignored.
void SE_table_free_list(long count, char** names)
{
    if (names == nullptr) {
        return;
    }
    for (long i = 0; i < count; ++i) {
        delete[] names[i];
    }
    delete[] names;
}

long SE_connection_free(SdeConnectionHandle connection)
{
    if (!isLive(connection)) {
        return fail(INVALID_HANDLE, false);
    }
    // With the handle out of the set, a second free of it gets INVALID_HANDLE instead of deleting
    // twice.
    state().live.erase(connection);
    delete connection;
    return 0;
}

namespace sdeclient
{

// Makes the next loading call read the environment variable and the file again. The live set is
// kept, so open connections stay usable and still have to be freed.
void reset()
{
    ClientState& s = state();
    s.loaded = false;
    s.loadCode = 0;
    s.loadProblem.clear();
    s.scenario = Scenario{};
    s.lastError = ExtendedError{};
}

// Counts handles created and not yet freed, including those opened before a reset().
int openConnections()
{
    return static_cast<int>(state().live.size());
}

} // namespace sdeclient

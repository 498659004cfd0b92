#pragma once
// Connections to SDE 3.0 servers, shared through a process-wide registry: callers asking for the same
// server, instance, database, user and password share one reference-counted connection, which the
// registry closes when the last caller releases it (unless it is persistent). The registry destroys
// itself when its last connection goes; the next instance() makes a new, empty one.
// The password is passed to the client's connect call only: no message, log line or status holds it.

#include "RWCString.h"
#include "RWTValHashDictionary.h"
#include "RWTValOrderedVector.h"
#include "sdeclient.h"
#include "statinfo.h"

#include <cstddef>
#include <memory>

namespace sde30
{

// Privileges of SdeConnection::tableList.
inline constexpr long SDE_READ_PRIVILEGE = 2;
inline constexpr long SDE_WRITE_PRIVILEGE = 8;

// A connection's identity: the five texts, compared exactly.
struct SdeConnectionKey {
    RWCString server;
    RWCString instance;
    RWCString database;
    RWCString user;
    RWCString password;

    bool operator==(const SdeConnectionKey&) const = default;
};

struct SdeConnectionKeyHash {
    std::size_t operator()(const SdeConnectionKey& key) const;
};

class SdeConnectionManager;

class SdeConnection
{
public:
    // An unconnected connection with count 0; normally only the registry makes them.
    SdeConnection(const RWCString& server, const RWCString& instance, const RWCString& database,
                  const RWCString& user, const RWCString& password, bool persistent);
    ~SdeConnection(); // frees the client's connection when one was made
    SdeConnection(const SdeConnection&) = delete;
    SdeConnection& operator=(const SdeConnection&) = delete;

    kvt::Status connect(SdeConnectionManager& registry);

    // Appends the upper-case names of the tables with the privilege, in server order; after each of
    // the user's own tables (USER.NAME) also the bare name.
    kvt::Status tableList(long privilege, RWTValOrderedVector<RWCString>& names);

    // Gives up one reference; the last one of a connection that is not persistent closes it, after
    // which the caller must not touch it.
    kvt::Status release();

    // A status for a client return code, with the connection's extended error appended.
    kvt::Status errorStatus(long code, const RWCString& text);

    const SdeConnectionKey& key() const { return key_; }
    unsigned referenceCount() const { return referenceCount_; }
    bool persistent() const { return persistent_; }

private:
    friend class SdeConnectionManager;

    SdeConnectionManager* manager_ = nullptr;
    SdeConnectionKey key_;
    unsigned referenceCount_ = 0;
    SdeConnectionHandle handle_ = nullptr;
    SdeInstanceConfig configuration_{};
    bool persistent_;
};

class SdeConnectionManager
{
public:
    // The registry, made empty when none exists.
    static SdeConnectionManager& instance();
    // Whether a registry exists now.
    static bool exists();
    // Destroys the registry with every connection it holds, persistent ones too (tests, shut-down).
    static void reset();

    // Hands out the shared connection for the five texts with its count raised by one, connecting
    // first when none is registered. On failure connection is null and nothing is registered.
    kvt::Status connect(const RWCString& server, const RWCString& instance, const RWCString& database,
                        const RWCString& user, const RWCString& password, SdeConnection*& connection,
                        bool persistent);

    // Called by SdeConnection::release: unregisters and destroys the connection, and the registry itself
    // when that was its last one. A connection that is not the one registered under its key gives the
    // status of message 852001 and is left alone.
    kvt::Status release(SdeConnection& connection);

    std::size_t entries() const { return connections_.entries(); }

private:
    RWTValHashDictionary<SdeConnectionKey, std::unique_ptr<SdeConnection>, SdeConnectionKeyHash> connections_{
        64};
};

} // namespace sde30

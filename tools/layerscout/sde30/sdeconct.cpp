/*
 * Opens, shares and closes client connections and turns client failures into statuses, a null
 * status meaning success. A caller gets a connection from the manager's connect, which raises the
 * count of a registered one or makes, connects and then registers a new one. The caller lists
 * tables through it and gives it back with the connection's own release. That lowers the count
 * and, once no reference or persistence holds the connection, passes control to the manager, which
 * destroys it. The manager owns the connections; callers hold plain pointers.
 */
#include "sdeconct.h"

#include "kvtutil.h"
#include "logfile.h"
#include "sdeerror.h"

#include <cstring>
#include <functional>

namespace sde30
{

namespace
{

// Owns the registry; one that still holds persistent connections at program exit is destroyed with
// them by static destruction.
std::unique_ptr<SdeConnectionManager> theRegistry;

// The length is bounded, so a message that fills its whole field without a terminator is still
// read correctly.
RWCString recordText(const char* text)
{
    return RWCString(text, strnlen(text, SDE_MESSAGE_SIZE));
}

} // namespace

// Multiplying before each addition makes the field order count: field hashes 1 then 2 give 33, but
// 2 then 1 give 63. Overflow wraps harmlessly, and equal keys hash equally, as the dictionary
// needs.
std::size_t SdeConnectionKeyHash::operator()(const SdeConnectionKey& key) const
{
    std::size_t hash = 0;
    for (const RWCString* field : {&key.server, &key.instance, &key.database, &key.user, &key.password}) {
        hash = hash * 31 + std::hash<RWCString>()(*field);
    }
    return hash;
}

SdeConnection::SdeConnection(const RWCString& server, const RWCString& instance, const RWCString& database,
                             const RWCString& user, const RWCString& password, bool persistent)
    : key_{server, instance, database, user, password}, persistent_(persistent)
{
}

SdeConnection::~SdeConnection()
{
    // The handle stays null until the client's create call sets it, so an unconnected object frees
    // nothing.
    if (handle_ != nullptr) {
        SE_connection_free(handle_);
    }
}

kvt::Status SdeConnection::connect(SdeConnectionManager& registry)
{
    // Database comes before instance here, unlike in the key; both messages share this order.
    const kvt::MessageParameters parameters =
        kvt::messageParameters(key_.server, key_.database, key_.instance, key_.user);
    kvt::LogFile::log(0, kvt::messageText(852003, parameters));

    SdeErrorRecord error{};
    if (const long code =
            SE_connection_create(key_.server.c_str(), key_.instance.c_str(), key_.database.c_str(),
                                 key_.user.c_str(), key_.password.c_str(), &error, &handle_)) {
        return errorStatus(code, "Error connecting to instance '" + key_.instance + "' for database '" +
                                     key_.database + "' on server '" + key_.server + "' for user '" +
                                     key_.user + "'.");
    }
    kvt::LogFile::log(0, kvt::messageText(852004, parameters));
    manager_ = &registry;

    if (const long code =
            SE_instance_configuration(key_.server.c_str(), key_.instance.c_str(), &configuration_)) {
        return errorStatus(code, "Error retrieving instance '" + key_.instance + "' configuration.");
    }
    return nullptr;
}

// Call it only with a failing code. If the extended error can be read, its two codes and messages
// are appended; if not, a second text built from that call's own code is appended instead.
kvt::Status SdeConnection::errorStatus(long code, const RWCString& text)
{
    kvt::Status status = sdeErrorStatus(code, text);
    SdeErrorRecord record{};
    const long extCode = SE_connection_get_ext_error(handle_, &record);
    if (extCode == 0) {
        status->appendText(". SDE_ERROR_CODE(" + kvt::intToText(record.sdeError) + ") SDE_EXT_ERROR(" +
                           kvt::intToText(record.extError) + ") SDE_ERROR_MSG1 (" +
                           recordText(record.message1) + ") SDE_EXT_ERROR_MSG2(" +
                           recordText(record.message2) + ")");
    } else {
        const kvt::Status second = sdeErrorStatus(extCode, text);
        status->appendText(". " + second->text());
    }
    return status;
}

kvt::Status SdeConnection::tableList(long privilege, RWTValOrderedVector<RWCString>& names)
{
    long count = 0;
    char** list = nullptr;
    if (const long code = SE_table_list(handle_, privilege, &count, &list)) {
        return errorStatus(code, "Error while performing SE_table_list.");
    }
    // The dot belongs to the prefix: for user "bob" it is "BOB.", so "bob.roads" adds "BOB.ROADS"
    // and "ROADS", while "BOBBY.ROADS" adds only itself.
    const RWCString ownPrefix = rwToUpper(key_.user) + ".";
    for (long i = 0; i < count; ++i) {
        RWCString name = rwToUpper(list[i]);
        // The strict size test keeps a bare "BOB." from adding an empty name.
        const bool own = name.size() > ownPrefix.size() && name.compare(0, ownPrefix.size(), ownPrefix) == 0;
        // Cut out before the move below, which gives up the contents of name.
        RWCString bare = own ? name.substr(ownPrefix.size()) : RWCString();
        names.insert(std::move(name));
        if (own) {
            names.insert(std::move(bare));
        }
    }
    // The names were copied, so the client's list can go; count must still be the value the client
    // returned.
    SE_table_free_list(count, list);
    return nullptr;
}

kvt::Status SdeConnection::release()
{
    // The test keeps the unsigned count from wrapping below 0.
    if (referenceCount_ > 0) {
        --referenceCount_;
    }
    // A persistent connection stays registered with count 0, and the next connect raises it to 1.
    if (referenceCount_ > 0 || persistent_) {
        return nullptr;
    }
    // A connection that never connected has no manager; the current registry then answers with
    // message 852001.
    SdeConnectionManager& registry = manager_ != nullptr ? *manager_ : SdeConnectionManager::instance();
    // The registry may destroy this connection: no member is touched after the call.
    kvt::Status status = registry.release(*this);
    if (status) {
        status->addLocation("", KVT_HERE);
    }
    return status;
}

// Do not keep the reference across a release, which may destroy the registry.
SdeConnectionManager& SdeConnectionManager::instance()
{
    if (!theRegistry) {
        theRegistry = std::make_unique<SdeConnectionManager>();
    }
    return *theRegistry;
}

bool SdeConnectionManager::exists()
{
    return theRegistry != nullptr;
}

// Pointers that callers still hold dangle afterwards, whatever their counts.
void SdeConnectionManager::reset()
{
    theRegistry.reset();
}

kvt::Status SdeConnectionManager::connect(const RWCString& server, const RWCString& instance,
                                          const RWCString& database, const RWCString& user,
                                          const RWCString& password, SdeConnection*& connection,
                                          bool persistent)
{
    const SdeConnectionKey key{server, instance, database, user, password};
    if (std::unique_ptr<SdeConnection>* registered = connections_.findValue(key)) {
        connection = registered->get();
        ++connection->referenceCount_;
        // Persistence is only switched on here: a later caller asking for false does not undo it.
        connection->persistent_ = connection->persistent_ || persistent;
        return nullptr;
    }
    auto made = std::make_unique<SdeConnection>(server, instance, database, user, password, persistent);
    if (kvt::Status status = made->connect(*this)) {
        // Not registered: destroyed here, which frees a client connection that was already made.
        connection = nullptr;
        status->addLocation("", KVT_HERE);
        return status;
    }
    made->referenceCount_ = 1;
    // Taken before the move empties made; the object itself stays where it is.
    connection = made.get();
    connections_.insertKeyAndValue(key, std::move(made));
    return nullptr;
}

kvt::Status SdeConnectionManager::release(SdeConnection& connection)
{
    const SdeConnectionKey key = connection.key();
    std::unique_ptr<SdeConnection>* registered = connections_.findValue(key);
    if (registered == nullptr || registered->get() != &connection) {
        return kvt::StatusInfo::fromMessage(852001, KVT_HERE, kvt::messageParameters(key.instance));
    }
    // Ownership leaves the dictionary first, so the connection is destroyed only after its entry
    // is gone.
    std::unique_ptr<SdeConnection> owned = std::move(*registered);
    connections_.remove(key);
    owned.reset();
    if (connections_.isEmpty()) {
        theRegistry.reset(); // destroys this registry; nothing of it is touched below
    }
    return nullptr;
}

} // namespace sde30

/*
 * Holds a table set's connection together with the flag that says who deletes it. Connect and
 * attach both release the previous connection first, and release deletes only one that was made
 * here.
 */
#include "tvdSetConnection.h"

#include "tvdConnection.h"

#include <memory>

using namespace db2cli;

bool tvdSetConnection::connect(const char* server, const char* user, const char* password, tvuMessage& message)
{
    release();
    auto made = std::make_unique<tvdConnection>();
    if (!made->connect(server, user, password)) {
        message.setError(made->code, made->text.c_str());
        return false;
    }
    if (SQLSetConnectAttr(made->handle(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                          SQL_NTS) != SQL_SUCCESS) {
        message.setError(215, server);
        return false;
    }
    // Ownership passes only after both steps succeeded; on the earlier returns the unique_ptr
    // deletes the new connection.
    connection = made.release();
    borrowed = false;
    return true;
}

void tvdSetConnection::attach(tvdConnection& other)
{
    release();
    connection = &other;
    borrowed = true;
}

void tvdSetConnection::release()
{
    if (connection && !borrowed)
        delete connection;
    connection = nullptr;
    borrowed = false;
}

SQLHDBC tvdSetConnection::handle() const
{
    return connection ? connection->handle() : nullptr;
}

#pragma once
// The test database for the Terrova db tests: connects as the test role, runs single statements and
// queries one number, and gives each test a schema of its own (dropped and made again at its start),
// so that tests running side by side never meet.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "tvdConnection.h"
#include "tvdIdentifier.h"
#include "tvdStatement.h"

namespace testdb
{

inline std::string setting(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

inline std::string dsn() { return setting("VKX_TESTDB_DSN"); }
inline std::string user() { return setting("VKX_TESTDB_USER"); }
inline std::string password() { return setting("VKX_TESTDB_PASSWORD"); }

inline const db2cli::SQLCHAR* sql(const std::string& text)
{
    return reinterpret_cast<const db2cli::SQLCHAR*>(text.c_str());
}

// Connects, failing the test with the connection's text when it cannot.
inline void connect(tvdConnection& connection)
{
    ASSERT_FALSE(dsn().empty()) << "the test database environment is not set (scripts/testdb env)";
    ASSERT_TRUE(connection.connect(dsn().c_str(), user().c_str(), password().c_str()))
        << connection.text.c_str();
}

// Runs one statement on a fresh handle; answers the CLI result.
inline db2cli::SQLRETURN run(const tvdConnection& connection, const std::string& text)
{
    tvdStatement statement;
    if (!statement.allocate(connection))
        return db2cli::SQL_ERROR;
    return db2cli::SQLExecDirect(statement.handle(), sql(text), db2cli::SQL_NTS);
}

// The first column of the first row as an integer; -1 when the query fails or has no row.
inline long number(const tvdConnection& connection, const std::string& query)
{
    tvdStatement statement;
    if (!statement.allocate(connection))
        return -1;
    db2cli::SQLINTEGER value = -1;
    db2cli::SQLLEN indicator = 0;
    db2cli::SQLBindCol(statement.handle(), 1, db2cli::SQL_C_LONG, &value, sizeof value, &indicator);
    if (!db2cli::SQL_SUCCEEDED(db2cli::SQLExecDirect(statement.handle(), sql(query), db2cli::SQL_NTS)))
        return -1;
    if (db2cli::SQLFetch(statement.handle()) != db2cli::SQL_SUCCESS)
        return -1;
    return value;
}

// The current test's own schema name: "TV_" and the test name in upper case.
inline std::string schemaOfTest()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("TV_") + info->name();
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// A fixture with a connection and an empty schema of the test's own.
class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        schema = schemaName();
        ASSERT_NO_FATAL_FAILURE(connect(connection));
        run(connection, "DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
        ASSERT_EQ(run(connection, "CREATE SCHEMA \"" + schema + "\""), db2cli::SQL_SUCCESS);
        ASSERT_TRUE(connection.commit()) << connection.text.c_str();
    }

    void TearDown() override
    {
        connection.rollback();
        run(connection, "DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
        connection.commit();
    }

    // The plug-in's tables cut their schema name to 8 characters: a test of them names a shorter one.
    virtual std::string schemaName() const { return schemaOfTest(); }

    // schema.table, both delimited.
    std::string table(const std::string& name) const { return tvdQualifiedName(schema.c_str(), name.c_str()).c_str(); }

    std::string schema;
    tvdConnection connection;
};

} // namespace testdb

#pragma once
// Schemas of the test database for end-to-end tests that write spatial tables: the connection the
// test environment names (scripts/testdb env), a schema emptied before a run, the tables a run made.

#include <sql.h>

#include <string>
#include <vector>

namespace e2e {

struct TestDatabase {
    std::string dsn, user, password;
};

// The test database of the environment; empty names when it is not set.
TestDatabase testDatabase();

class TestSchemas {
public:
    TestSchemas() = default;
    TestSchemas(const TestSchemas&) = delete;
    TestSchemas& operator=(const TestSchemas&) = delete;
    ~TestSchemas();

    // False with the driver's text in error when the database cannot be reached.
    bool connect(const TestDatabase& database, std::string& error);
    // Drops the schema with its tables and their spatial registration.
    bool dropSchema(const std::string& schema, std::string& error);
    // The schema's tables in name order.
    std::vector<std::string> tables(const std::string& schema, std::string& error);

private:
    bool execute(const std::string& statement, const std::string& value, SQLHSTMT& handle,
                 std::string& error);

    SQLHENV environment_ = SQL_NULL_HENV;
    SQLHDBC connection_ = SQL_NULL_HDBC;
};

} // namespace e2e

// Describing an existing table for reading against the test database: a column whose catalog name
// is not the name the SELECT gives it (upper case, at most 18 characters) is reported at the catalog
// step, by its own name and its table's.
#include "tvdTableRead.h"

#include <gtest/gtest.h>

#include <string>

#include "TestDatabase.h"

using testdb::run;

namespace
{

class tvdTableReadDbTest : public testdb::SchemaTest
{
protected:
    std::string schemaName() const override { return "TV_RNAME"; }
};

TEST_F(tvdTableReadDbTest, ColumnsTheSelectCannotNameFailTheDescription)
{
    struct Case {
        const char* column;
        bool selectable;
    };
    for (const Case c : {Case{"NAME", true}, Case{"A_NAME_OF_EIGHTEEN", true}, Case{"name", false},
                         Case{"Name", false}, Case{"A_NAME_OF_TWENTY_THREE", false}}) {
        SCOPED_TRACE(c.column);
        run(connection, "DROP TABLE IF EXISTS " + table("T"));
        ASSERT_EQ(run(connection, "CREATE TABLE " + table("T") + " (\"ID\" INTEGER, \"" + c.column + "\" CHAR(4))"),
                  db2cli::SQL_SUCCESS);
        ASSERT_TRUE(connection.commit());
        tvuMessage root;
        tvdTableRead read;
        read.message.delegateTo(root);
        EXPECT_EQ(read.describe(connection.handle(), schema.c_str(), "T"), c.selectable);
        if (c.selectable) {
            EXPECT_EQ(root.code(), 0) << root.text().c_str();
            continue;
        }
        EXPECT_EQ(root.code(), 19);
        ASSERT_EQ(root.arguments().size(), 2u);
        EXPECT_STREQ(root.arguments()[0].c_str(), c.column);
        EXPECT_EQ(std::string(root.arguments()[1].c_str()), schema + ".T");
    }
}

} // namespace

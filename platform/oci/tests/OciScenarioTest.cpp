// The scenario text: what each directive builds, and faults told by line number without the line.
#include "OciScenario.h"

#include <gtest/gtest.h>

namespace {

// The sample mixes CRLF, LF and a lone CR on purpose: the bare \r after PARCELS must end its line,
// or "null" would be read as part of the table name.
TEST(OciScenarioTest, BuildsServicesLoginsRowsAndStatuses)
{
    const OciScenarioParse parsed = parseOciScenario("# two logins on one service\r\n"
                                                     "service ORCL\r\n"
                                                     "user scott tiger\r\n"
                                                     "table PARCELS\r"
                                                     "null\n"
                                                     "  table   ROAD CENTRE LINES  \n"
                                                     "\n"
                                                     "user ann pw\n"
                                                     "service TEST\n"
                                                     "status OCIStmtFetch 2 -1 the line dropped, retry\n"
                                                     "status OCISessionBegin 1 1\n");
    ASSERT_TRUE(parsed.scenario) << parsed.error;
    const OciScenario& s = *parsed.scenario;
    ASSERT_EQ(s.services.size(), 2u);
    const OciScenario::Service* orcl = s.service("ORCL");
    ASSERT_NE(orcl, nullptr);
    ASSERT_EQ(orcl->logins.size(), 2u);
    EXPECT_EQ(orcl->logins[0].user, "scott");
    EXPECT_EQ(orcl->logins[0].password, "tiger");
    // Rows go to the user line above them, so ann gets none. Outer blanks are trimmed from a table
    // name while the single spaces inside stay, and a null line becomes std::nullopt, distinct
    // from an empty name.
    EXPECT_EQ(orcl->logins[0].rows,
              (std::vector<OciScenario::Row>{"PARCELS", std::nullopt, std::string("ROAD CENTRE LINES")}));
    EXPECT_TRUE(orcl->logins[1].rows.empty());
    // Service names are matched with case, and an unknown one gives a null pointer.
    EXPECT_EQ(s.service("orcl"), nullptr);

    // A status belongs to one function and one call number: it is set for fetch 2, so asking for
    // fetch 1 finds nothing. The text after the number is kept whole, commas and spaces included.
    const OciScenario::Status* fetch = s.statusOf("OCIStmtFetch", 2);
    ASSERT_NE(fetch, nullptr);
    EXPECT_EQ(fetch->status, -1);
    EXPECT_EQ(fetch->text, "the line dropped, retry");
    EXPECT_EQ(s.statusOf("OCIStmtFetch", 1), nullptr);
    // The text is optional; without one the status carries an empty string.
    EXPECT_EQ(s.statusOf("OCISessionBegin", 1)->text, "");
}

// A faulty line may hold a password, so the message gives only its number and the rule it broke.
// Most samples plant "secret-7" where an echo of the line would show it.
TEST(OciScenarioTest, FaultsNameTheLineButNeverItsContent)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"user scott secret-7", "line 1: 'user' must follow a 'service' line"},
        {"service A\nuser scott secret-7 extra", "line 2: 'user' takes a user name and a password"},
        {"service A\nuser secret-7", "line 2: 'user' takes a user name and a password"},
        {"service A\ntable T", "line 2: 'table' must follow a 'user' line"},
        {"service A\nuser u p\ntable", "line 3: 'table' takes a table name"},
        {"service A B", "line 1: 'service' takes one name"},
        {"secret-7 scott", "line 1: unknown directive"},
        {"status OCIStmtFetch 0 -1", "line 1: 'status' takes a function name, a call number from 1 and a status"},
        {"status OCIStmtFetch x -1", "line 1: 'status' takes a function name, a call number from 1 and a status"},
        {"status OCIConnect 1 -1", "line 1: 'status' names a function the stand-in does not offer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const OciScenarioParse parsed = parseOciScenario(c.text);
        EXPECT_FALSE(parsed.scenario);
        EXPECT_EQ(parsed.error, c.error);
        // Guards the expected texts too: a message changed together with its table entry still
        // fails here if it quotes the secret.
        EXPECT_EQ(parsed.error.find("secret"), std::string::npos);
    }
}

} // namespace

/*
 * Runs macro texts through MacroExpander and checks the limit on one value, the limit on all that
 * is written, the error texts, and very long or circular chains. The helper's definitions double
 * in size, while others copy a value again and again, so the two limits are reached by different
 * routes. The tests read the result after a successful expand() and the error after a failed one.
 */
#include "MacroExpander.h"

#include <gtest/gtest.h>

using namespace vkxengine;

namespace {

using Macros = std::map<std::string, std::string>;

// D0 is two bytes, each D<n> twice D<n-1>: D<n> is 2^(n+1) bytes.
Macros doubling(int count)
{
    Macros macros{{"D0", "ab"}};
    for (int n = 1; n < count; ++n)
        macros["D" + std::to_string(n)] =
            "$(D" + std::to_string(n - 1) + ")$(D" + std::to_string(n - 1) + ")";
    return macros;
}

} // namespace

TEST(MacroExpanderTest, ValuesAndAllThatIsWrittenStayWithinTheLimits)
{
    Macros macros = doubling(40);
    // Each C<n> is C<n-1> and one byte more: the values stay small, what they copy does not.
    macros["C0"] = "$(D8)";
    // C<n> is 512 + n bytes, so C99 with 611 would pass a value limit of 1000. D0 to D8 and C0 to
    // C34 write 19537 bytes together, and C35 with its 547 takes the sum past 20000.
    for (int n = 1; n < 100; ++n)
        macros["C" + std::to_string(n)] = "$(C" + std::to_string(n - 1) + ")x";
    struct Case {
        const char* name;
        std::string text;
        // The first number bounds a single value, the second the sum over all values. Under 1000,
        // D8 (512 bytes) fits and D9 (1024) does not, so asking for D39 reports D9.
        MacroLimits limits;
        size_t size;       // of the result, when it is expanded
        const char* error; // else a part of the error
    } cases[] = {
        {"a value just at the limit", "$(D9)", {1024, 1 << 20}, 1024, nullptr},
        {"doubling past the limit",
         "$(D39)",
         {1000, 1 << 20},
         0,
         "The macro $(D9) on here expands to more than 1000 bytes, the longest value this engine takes"},
        {"the text itself past the limit",
         "$(D8)-$(D8)",
         {1000, 1 << 20},
         0,
         "A value on here expands to more than 1000 bytes"},
        {"a chain of copies past the total",
         "$(C99)",
         {1000, 20000},
         0,
         "The macros expand to more than 20000 bytes of text in all, the most this engine takes (reached on "
         "here)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MacroExpander expander(macros, c.limits);
        std::string result, error;
        const bool expanded = expander.expand(c.text, "here", result, error);
        if (c.error) {
            EXPECT_FALSE(expanded);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_TRUE(expanded) << error;
            EXPECT_EQ(result.size(), c.size);
        }
    }
}

TEST(MacroExpanderTest, TheTotalCountsEveryText)
{
    const Macros macros = doubling(10);
    MacroExpander expander(macros, {1024, 10 * 1024});
    std::string result, error;
    int expanded = 0;
    // The same expander serves all calls, because its total runs on from one to the next. The
    // bound of 100 ends the loop should the total never be enforced.
    while (expanded < 100 && expander.expand("$(D9)", "line", result, error))
        ++expanded;
    // D0..D9 and the first text 3070 bytes, then 1024 bytes a text.
    EXPECT_EQ(expanded, 8);
    EXPECT_NE(error.find("in all"), std::string::npos) << error;
}

TEST(MacroExpanderTest, AnyDepthExpandsWithoutTheStack)
{
    constexpr int depth = 200000;
    Macros macros{{"M0", "x"}};
    for (int n = 1; n < depth; ++n)
        macros["M" + std::to_string(n)] = "$(M" + std::to_string(n - 1) + ")";
    MacroExpander expander(macros);
    std::string result, error;
    ASSERT_TRUE(expander.expand("<$(M" + std::to_string(depth - 1) + ")>", "here", result, error)) << error;
    EXPECT_EQ(result, "<x>");

    // Closes the chain into a ring: from M5 it runs down to M0, jumps to M199999 and comes back
    // down to M5.
    macros["M0"] = "$(M" + std::to_string(depth - 1) + ")";
    MacroExpander looping(macros);
    EXPECT_FALSE(looping.expand("$(M5)", "here", result, error));
    EXPECT_EQ(error.rfind("The macro $(M5) refers to itself ($(M5) -> $(M4) -> ", 0), 0u)
        << error.substr(0, 200);
    EXPECT_NE(error.find("$(M0) -> $(M199999) -> $(M199998) -> "), std::string::npos);
    EXPECT_TRUE(error.ends_with(" -> $(M7) -> $(M6) -> $(M5)) on here")) << "the whole chain is named";
}

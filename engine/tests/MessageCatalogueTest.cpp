#include "MessageCatalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace vkxengine;

// The catalogue keeps the first text of a number: a second line of that number, in its own file or
// another, would never be shown, and its messages would read as another message's text.
TEST(MessageCatalogueTest, TheInstalledMessageFilesGiveEachNumberOneText)
{
    const char* home = std::getenv("VKX_HOME");
    ASSERT_NE(home, nullptr);
    const std::filesystem::path folder = std::filesystem::path(home) / "messages";
    std::map<int, std::string> seen;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
            const std::size_t comma = line.find(',');
            if (line.empty() || line.front() == '/' || comma == std::string::npos)
                continue;
            const int number = std::atoi(line.substr(0, comma).c_str());
            const std::string where = entry.path().filename().string() + ":" + std::to_string(lineNumber);
            const auto [first, added] = seen.emplace(number, where);
            EXPECT_TRUE(added) << number << " at " << where << " was given first at " << first->second;
        }
    }
    EXPECT_GT(files, 0u);
}

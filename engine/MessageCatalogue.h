#pragma once
// The engine's numbered message texts: every file of the messages folder, one entry a line, a number,
// a comma and the text ("%0" stands for the first parameter, "%1" for the second ...; "%m0" for what
// the message whose number the first parameter is says, without its values, as a count line names
// what it counts). Lines whose
// first character (after white space) is "/" are comments. Files are read in name order; the first
// text found for a number wins. A line that does not fit is passed over.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vkxengine {

class MessageCatalogue {
public:
    MessageCatalogue() = default;
    // Reads every regular file of the folder; a missing folder leaves the catalogue empty.
    void load(const std::string& folder);
    void add(int number, std::string text) { texts_.emplace(number, std::move(text)); }

    // The text with its parameters filled in, or nothing when no file holds the number.
    std::optional<std::string> text(int number, const std::vector<std::string>& params) const;
    // What the message says, for a line that counts it: its text with "…" for each parameter, a
    // parameter that ends the text right after a word (a suffix such as a line's count note) left out;
    // "" for a text that is all value (a free text); nothing when no file holds the number.
    std::optional<std::string> textWithoutArguments(int number) const;

private:
    void loadFile(const std::string& path);
    std::map<int, std::string> texts_;
};

} // namespace vkxengine

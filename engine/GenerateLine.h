#pragma once
// The one line of a generation parameter file:
//   Generate <reader keyword> <destination format> "<dataset>" "<mapping file>" LOG_STANDARDOUT YES
//   [--<NAME> "<value>"]... [+ID "<identifier>"]...
// Read word by word, never by a shell. A quoted value runs to the next double quote, which must end
// the word; a value holding a line break, another control character or "$(" is refused, since it would
// break or change the mapping-file line it is written to.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vkxengine {

struct GenerateRequest {
    std::string sourceKeyword;
    std::string destFormat;
    std::string dataset;
    std::string mappingFile;
    bool standardOut = true;
    bool timings = false;
    std::vector<std::pair<std::string, std::string>> settings; // "--" pairs, in order
    std::vector<std::string> ids;
};

// True when the line begins with the word Generate (any case).
bool isGenerateLine(std::string_view line);

// False with a message that says what is wrong and where (never the value itself).
bool parseGenerateLine(std::string_view line, GenerateRequest& request, std::string& error);

// What no log line may show: the values of settings with secret names and the password of a dataset
// given as a connect string.
std::vector<std::string> requestSecrets(const GenerateRequest& request);

} // namespace vkxengine

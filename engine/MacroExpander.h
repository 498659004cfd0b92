#pragma once
// Replaces "$(NAME)" in a text by the macro's value, and the names inside that value in turn, until
// none is left. A macro reached again while its own value is being expanded is a loop and refused.
//
// Expansion keeps its own stack of open values instead of recursing, so that a chain of any depth
// costs heap, never the thread's stack. Each macro is expanded once and remembered. A few lines of
// macros that each name the one before twice would grow to terabytes: no value may grow past
// MacroLimits::value, and all that expansion writes, over every text it is given, past
// MacroLimits::total.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vkxengine {

struct MacroLimits {
    size_t value = size_t(64) << 20; // the longest value, in bytes
    size_t total = size_t(1) << 30;  // all bytes expansion may write
};

class MacroExpander {
public:
    explicit MacroExpander(const std::map<std::string, std::string>& macros, MacroLimits limits = {});

    // False with an error naming the macro and where (a file and line) when a macro is undefined,
    // loops or grows past a limit.
    bool expand(std::string_view text, std::string_view where, std::string& result, std::string& error);

private:
    struct Frame;
    bool append(Frame& frame, std::string_view part, std::string_view where, std::string& error);
    bool enter(const std::string& name, std::vector<Frame>& stack, std::string_view where,
               std::string& error);
    const std::string& leave(std::vector<Frame>& stack);

    const std::map<std::string, std::string>& macros_;
    const MacroLimits limits_;
    std::map<std::string, std::string> resolved_;
    std::unordered_set<const std::string*> onChain_; // names of the values being expanded
    size_t written_ = 0;
};

} // namespace vkxengine

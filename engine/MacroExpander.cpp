/*
 * Expands macros with an explicit stack of frames: the bottom one holds the given text, each one
 * above it a macro value still being expanded. The loop in expand works on the top frame, copying
 * plain text and opening a frame for a macro not yet resolved. A finished value is remembered in
 * resolved_ and appended to the frame below. Remembered values and the count of bytes written last
 * across calls.
 */
#include "MacroExpander.h"

#include "Text.h"

namespace vkxengine {

struct MacroExpander::Frame {
    const std::string* name; // the macro whose value this is; nullptr for the text given to expand
    std::string_view text;   // its text as written
    size_t next = 0;         // where in text expansion goes on
    std::string value;       // what it has expanded to so far
};

namespace {

std::string sizeText(size_t bytes)
{
    constexpr size_t megabyte = size_t(1) << 20;
    if (bytes >= megabyte && bytes % megabyte == 0)
        return std::to_string(bytes / megabyte) + " MB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

MacroExpander::MacroExpander(const std::map<std::string, std::string>& macros, MacroLimits limits)
    : macros_(macros), limits_(limits)
{
}

bool MacroExpander::expand(std::string_view text, std::string_view where, std::string& result,
                           std::string& error)
{
    // A call that failed leaves its open names behind; kept, they would make the next call report
    // loops that are not there.
    onChain_.clear();
    std::vector<Frame> stack;
    stack.push_back({nullptr, text, 0, {}});
    for (;;) {
        Frame& top = stack.back();
        const size_t open = top.text.find("$(", top.next);
        const size_t close = open == std::string_view::npos ? open : top.text.find(')', open + 2);
        // A "$(" without a closing bracket is plain text, so the rest is copied as it stands.
        if (close == std::string_view::npos) {
            if (!append(top, top.text.substr(top.next), where, error))
                return false;
            if (stack.size() == 1) {
                result = std::move(top.value);
                return true;
            }
            const std::string& value = leave(stack);
            if (!append(stack.back(), value, where, error))
                return false;
            continue;
        }
        if (!append(top, top.text.substr(top.next, open - top.next), where, error))
            return false;
        top.next = close + 1;
        const std::string name(top.text.substr(open + 2, close - open - 2));
        if (const auto done = resolved_.find(name); done != resolved_.end()) {
            if (!append(top, done->second, where, error))
                return false;
        } else if (!enter(name, stack, where, error)) {
            return false;
        }
    }
}

bool MacroExpander::enter(const std::string& name, std::vector<Frame>& stack, std::string_view where,
                          std::string& error)
{
    const auto found = macros_.find(name);
    if (found == macros_.end()) {
        error = "Undefined macro $(" + name + ") on " + std::string(where);
        return false;
    }
    // Names are compared by the address of their key in macros_, one per macro. With A = $(B) and
    // B = $(A), the text $(A) is refused with the chain $(A) -> $(B) -> $(A).
    if (!onChain_.insert(&found->first).second) {
        std::string loop;
        for (size_t i = 1; i < stack.size(); ++i)
            loop += "$(" + *stack[i].name + ") -> ";
        error = "The macro $(" + name + ") refers to itself (" + loop + "$(" + name + ")) on " +
                std::string(where);
        return false;
    }
    stack.push_back({&found->first, found->second, 0, {}});
    return true;
}

// Remembers the finished value on top and closes it; the value stays where the answer points.
const std::string& MacroExpander::leave(std::vector<Frame>& stack)
{
    Frame& top = stack.back();
    onChain_.erase(top.name);
    // The name is not in resolved_ yet, as expand looks there before it opens a frame. Map entries
    // stay put, so the reference outlives the popped frame.
    const std::string& value = resolved_.emplace(*top.name, std::move(top.value)).first->second;
    stack.pop_back();
    return value;
}

bool MacroExpander::append(Frame& frame, std::string_view part, std::string_view where, std::string& error)
{
    if (frame.value.size() + part.size() > limits_.value) {
        error = (frame.name ? "The macro $(" + *frame.name + ")" : std::string("A value")) + " on " +
                std::string(where) + " expands to more than " + sizeText(limits_.value) +
                ", the longest value this engine takes";
        return false;
    }
    // Bytes count again at each level they are copied to: with A = xx and B = $(A)$(A), the text
    // $(B) costs 2 + 4 + 4 = 10. The subtraction cannot wrap, because written_ never passes the
    // total.
    if (part.size() > limits_.total - written_) {
        error = "The macros expand to more than " + sizeText(limits_.total) +
                " of text in all, the most this engine takes (reached on " + std::string(where) + ")";
        return false;
    }
    written_ += part.size();
    frame.value.append(part);
    return true;
}

} // namespace vkxengine

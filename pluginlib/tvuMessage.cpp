/*
 * Stores a code, severity and arguments for a message and turns them into text on demand. Messages
 * can be linked through delegate_, and the setters, clear() and text() work on the last message of
 * that chain, so linked messages share one state. The setters all go through record(), which
 * stores the fields and then calls report(). The functions that link messages refuse a link that
 * would close a loop, since chainEnd() would then never return. A separate helper splits a banner
 * into clean lines.
 */
#include "tvuMessage.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace
{

// The fixed texts of the library codes. "{1}" and "{2}" stand for the first and second argument.
struct MessageText {
    // A row whose later forms are null falls back to an earlier one, so only the plain text is
    // required.
    int code;
    const char* plain;            // without arguments
    const char* withArguments;    // with at least one argument; null: the plain text serves
    const char* withTwoArguments; // with exactly two arguments; null: withArguments serves
};

// The search takes the first row with a matching code, so a code must appear only once; the order
// of rows does not matter. Code 0, which clear() leaves behind, has no row and reads as "Error
// code : 0".
constexpr MessageText messageTexts[] = {
    {50, "Out of memory.", nullptr, nullptr},
    {51, "Invalid pointer.", "Invalid {1} pointer.", nullptr},
    {52, "Index out of range.", nullptr, nullptr},
    {60, "I/O error.", nullptr, nullptr},
    {61, "Does not exist.", nullptr, nullptr},
    {65, "File closed.", nullptr, nullptr},
    {66, "End of file reached.", "End of the file '{1}' reached.", nullptr},
    {67, "No more to write.", nullptr, nullptr},
    {70, "Synchronization error.", "Synchronization error : {1}.", nullptr},
    {80, "Syntax error.", nullptr, nullptr},
    {81, "Invalid format.", nullptr, nullptr},
    {82, "Error writing OBR.", nullptr, nullptr},
    {83, "Error reading OBR.", nullptr, nullptr},
    {90, "System query failure.", nullptr, nullptr},
    {91, "Don't have the authority to do that.", nullptr, nullptr},
    {95, "Corrupted key definition.", nullptr, nullptr},
    {100, "No registry keys.", nullptr, nullptr},
    {110, "Database not enabled.", nullptr, nullptr},
    {111, "Not in the metadata.", nullptr, nullptr},
    {112, "Bad metadata.", nullptr, nullptr},
    {120, "No registered column.", nullptr, nullptr},
    {140, "Column not properly created.", nullptr, nullptr},
    {141, "Column already indexed.", nullptr, nullptr},
    {142, "Column not indexed.", nullptr, nullptr},
    {145, "Metadata filling failed.", nullptr, nullptr},
    {150, "Type mismatch.", nullptr, nullptr},
    {151, "Unsupported type.", "Unsupported type '{1}'.", nullptr},
    {152, "Invalid dimension.", nullptr, nullptr},
    {160, "Unclean geometry.", nullptr, nullptr},
    {161, "Vertex on geometry.", nullptr, nullptr},
    {162, "Self intersecting geometry.", nullptr, nullptr},
    {163, "Line closed.", nullptr, nullptr},
    {164, "Vertex not on line.", nullptr, nullptr},
    {165, "Overlapping rings in polygon.", nullptr, nullptr},
    {166, "Invalid geometry.", nullptr, nullptr},
    {200, "A CLI error occured.", "{1}", nullptr},
    {201, "No CLI connection.", nullptr, nullptr},
    {202, "Invalid CLI handle.", nullptr, nullptr},
    {203, "Catalog not supported.", nullptr, nullptr},
    {210, "Error allocating a CLI environment handle.", nullptr, nullptr},
    {211, "Error allocating a CLI connection handle.", nullptr, nullptr},
    {212, "Error allocating a CLI statement handle.", nullptr, nullptr},
    {213, "Error freeing a CLI statement handle.", nullptr, nullptr},
    {215, "Can't establish a CLI connection.", "Can't establish a CLI connection to the server '{1}'.",
     nullptr},
    {216, "Error CLI 2.", nullptr, nullptr},
    {220, "SQL error.", nullptr, nullptr},
    {221, "SQL error with info.", nullptr, nullptr},
    {222, "Can't bind a CLI parameter or column.", nullptr, nullptr},
    {230, "DB2 app ctl head 1.", nullptr, nullptr},
    {231, "DB2 app ctl heap 2.", nullptr, nullptr},
    {232, "DB2 app ctl heap 3.", nullptr, nullptr},
    {240, "Rolling back.", nullptr, nullptr},
    {250, "Null value not allowed.", nullptr, nullptr},
    {260, "No server name.", nullptr, nullptr},
    {261, "No catalog name.", nullptr, nullptr},
    {262, "No schema name.", nullptr, nullptr},
    {263, "No table name.", nullptr, nullptr},
    {264, "No column name.", nullptr, nullptr},
    {265, "No user name.", nullptr, nullptr},
    {266, "No user password.", nullptr, nullptr},
    {267, "No file.", nullptr, nullptr},
    {270, "Bad server name.", nullptr, nullptr},
    {271, "Bad catalog name.", nullptr, nullptr},
    {272, "Bad schema name.", "Bad schema name : '{1}'.", nullptr},
    {273, "Bad table name.", "Bad table name : '{1}'.", nullptr},
    {274, "Bad column name.", "Bad column name : '{1}'.",
     "The column '{1}' does not exist in the table '{2}'."},
    {275, "Bad column type.", "Bad column type : '{1}'.",
     "Type mismatch for the column '{1}', should be {2}."},
    {280, "Bad SRID value.", nullptr, nullptr},
    {281, "Bad WKT SRS.", nullptr, nullptr},
    {282, "Bad WKT SRS.", "Bad WKT SRS.{1}", nullptr},
    {300, "DB2 error.", nullptr, nullptr},
    {301, "DB2 invalid locator.", nullptr, nullptr},
    {302, "DB2 fenced UDF.", nullptr, nullptr},
    {303, "DB2 locator freed.", nullptr, nullptr},
};

const MessageText* findMessageText(int code)
{
    const auto row = std::find_if(std::begin(messageTexts), std::end(messageTexts),
                                  [code](const MessageText& text) { return text.code == code; });
    return row != std::end(messageTexts) ? row : nullptr;
}

// Code 274 with one argument gives "Bad column name : '{1}'.", with two the sentence naming column
// and table, and with three the one-argument form again. Code 52 has only its plain text, so
// arguments given with it do not show.
const char* chooseForm(const MessageText& row, const std::vector<tvtString>& arguments)
{
    if (arguments.empty())
        return row.plain;
    if (arguments.size() == 2 && row.withTwoArguments != nullptr)
        return row.withTwoArguments;
    return row.withArguments != nullptr ? row.withArguments : row.plain;
}

// Arguments go in as they are: a "{1}" inside an argument is never expanded again.
tvtString expand(const char* form, const std::vector<tvtString>& arguments)
{
    tvtString text;
    for (const char* c = form; *c != 0; ++c) {
        // The tests run left to right and stop at the first mismatch, so a form ending in "{" is
        // never read past its NUL.
        if (c[0] == '{' && (c[1] == '1' || c[1] == '2') && c[2] == '}') {
            const std::size_t index = c[1] - '1';
            // A placeholder without an argument vanishes from the text instead of showing its
            // braces.
            if (index < arguments.size())
                text.append(arguments[index]);
            // Two characters are skipped here and the third by the loop's own increment.
            c += 2;
        } else {
            text.append(*c);
        }
    }
    return text;
}

tvtString unknownCodeText(int code)
{
    // Sixteen characters hold any 32-bit value: "-2147483648" takes 11. to_chars writes no NUL,
    // which is why the append below passes a length.
    char number[16];
    const auto end = std::to_chars(number, number + sizeof number, code).ptr;
    tvtString text("Error code : ");
    text.append(number, static_cast<int>(end - number));
    return text;
}

// The arguments up to the first null pointer.
std::vector<tvtString> argumentList(const char* a1, const char* a2, const char* a3, const char* a4,
                                    const char* a5)
{
    std::vector<tvtString> arguments;
    // Arguments after a gap are lost: with a1 set, a2 null and a3 set, the list holds a1 alone. An
    // empty string is no gap and counts as an argument.
    for (const char* a : {a1, a2, a3, a4, a5}) {
        if (a == nullptr)
            break;
        arguments.emplace_back(a);
    }
    return arguments;
}

// Lists longer than maxArguments are cut without an error, and the caller's list is left as it
// was.
std::vector<tvtString> firstArguments(const std::vector<tvtString>& list)
{
    const std::size_t kept = std::min<std::size_t>(list.size(), tvuMessage::maxArguments);
    return std::vector<tvtString>(list.begin(), list.begin() + kept);
}

} // namespace

void tvuMessage::report() {}

// The call is handed on link by link; at a message without a delegate this version does nothing.
void tvuMessage::logFeature(tvuFeature& feature)
{
    if (delegate_ != nullptr)
        delegate_->logFeature(feature);
}

// A message without a delegate is its own chain end.
const tvuMessage& tvuMessage::chainEnd() const
{
    const tvuMessage* end = this;
    while (end->delegate_ != nullptr)
        end = end->delegate_;
    return *end;
}

tvuMessage& tvuMessage::chainEnd()
{
    // The cast only drops the const added for the shared search; the chain itself is made of
    // non-const pointers.
    return const_cast<tvuMessage&>(static_cast<const tvuMessage*>(this)->chainEnd());
}

// The search starts with this message, so a message always contains itself. Links are compared by
// address, not by content.
bool tvuMessage::chainContains(const tvuMessage& message) const
{
    for (const tvuMessage* link = this; link != nullptr; link = link->delegate_) {
        if (link == &message)
            return true;
    }
    return false;
}

// Every setter stores at the end of the chain and lets that message report.
void tvuMessage::record(int code, int severity, bool freeText, std::vector<tvtString> arguments)
{
    tvuMessage& end = chainEnd();
    end.code_ = code;
    end.severity_ = severity;
    end.freeText_ = freeText;
    // The list is this call's own copy, so swapping it in is cheap and works even if the caller
    // passed the arguments already stored here. It comes before report(), which must find the new
    // message complete.
    end.arguments_.swap(arguments);
    end.report();
}

void tvuMessage::setNote(int code, const char* a1, const char* a2, const char* a3, const char* a4,
                         const char* a5)
{
    record(code, severityNote, false, argumentList(a1, a2, a3, a4, a5));
}

void tvuMessage::setNote(int code, const std::vector<tvtString>& arguments)
{
    record(code, severityNote, false, firstArguments(arguments));
}

// The text becomes the sole argument and the flag makes text() return it unchanged, so a "{1}" in
// it stays as written. The code is still stored beside it.
void tvuMessage::setNote(int code, const tvtString& freeText)
{
    record(code, severityNote, true, {freeText});
}

void tvuMessage::setError(int code, const char* a1, const char* a2, const char* a3, const char* a4,
                          const char* a5)
{
    record(code, severityError, false, argumentList(a1, a2, a3, a4, a5));
}

void tvuMessage::setError(int code, const std::vector<tvtString>& arguments)
{
    record(code, severityError, false, firstArguments(arguments));
}

void tvuMessage::setError(int code, const tvtString& freeText)
{
    record(code, severityError, true, {freeText});
}

void tvuMessage::setSevere(int code, const char* a1, const char* a2, const char* a3, const char* a4,
                           const char* a5)
{
    record(code, severitySevere, false, argumentList(a1, a2, a3, a4, a5));
}

void tvuMessage::setSevere(int code, const std::vector<tvtString>& arguments)
{
    record(code, severitySevere, false, firstArguments(arguments));
}

void tvuMessage::setSevere(int code, const tvtString& freeText)
{
    record(code, severitySevere, true, {freeText});
}

// Replaces only the arguments of the chain's last message. Code and severity stay, and report() is
// not called. If that message holds free text, a1 becomes the new text.
void tvuMessage::setArguments(const char* a1, const char* a2, const char* a3, const char* a4, const char* a5)
{
    chainEnd().arguments_ = argumentList(a1, a2, a3, a4, a5);
}

// Resets the shared state at the chain's end, for every message linked to it. The links remain and
// nothing is reported.
void tvuMessage::clear()
{
    tvuMessage& end = chainEnd();
    end.code_ = 0;
    end.severity_ = severityNone;
    end.freeText_ = false;
    end.arguments_.clear();
}

tvtString tvuMessage::text() const
{
    const tvuMessage& end = chainEnd();
    // Free text is tested before the code is looked up, so a code with a fixed text does not
    // override it.
    if (end.freeText_)
        return end.arguments_.empty() ? tvtString() : end.arguments_.front();
    const MessageText* row = findMessageText(end.code_);
    if (row == nullptr)
        return unknownCodeText(end.code_);
    return expand(chooseForm(*row, end.arguments_), end.arguments_);
}

// Copies this message's own fields rather than those at the chain ends, and does not report. Use
// assign() to carry over the message that text() would show.
tvuMessage& tvuMessage::operator=(const tvuMessage& other)
{
    if (&other == this)
        return *this;
    code_ = other.code_;
    severity_ = other.severity_;
    freeText_ = other.freeText_;
    arguments_ = other.arguments_;
    // The other's delegate is taken over, even a null one, unless its chain leads back here. If b
    // delegates to a, then a = b copies the fields but a keeps its own delegate.
    if (other.delegate_ == nullptr || !other.delegate_->chainContains(*this))
        delegate_ = other.delegate_;
    return *this;
}

// Links straight to the other's delegate if it has one, so later changes to the other's link are
// not followed. Returns the message linked to, or null with nothing changed when the link would
// close a loop, as when a message is given itself.
tvuMessage* tvuMessage::delegateTo(tvuMessage& other)
{
    tvuMessage* wanted = other.delegate_ != nullptr ? other.delegate_ : &other;
    if (wanted->chainContains(*this))
        return nullptr;
    delegate_ = wanted;
    return wanted;
}

// The reverse of delegateTo(): the other message now forwards to this one, and its former delegate
// is replaced. Only the address is kept, so this message must stay alive while the other uses it.
tvuMessage* tvuMessage::attach(tvuMessage& other)
{
    if (chainContains(other))
        return nullptr;
    other.delegate_ = this;
    return &other;
}

void tvuMessage::assign(const tvuMessage& other)
{
    const tvuMessage& source = other.chainEnd();
    // Both chains may end in the same message, which then already holds the content; returning
    // here also avoids a second report.
    if (&source == &chainEnd())
        return;
    record(source.code_, source.severity_, source.freeText_, source.arguments_);
}

namespace {

// The second parameter is a set of characters, not a word. Text made up only of those characters
// gives an empty string.
std::string trimmed(const std::string& text, const char* around)
{
    const size_t first = text.find_first_not_of(around);
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(around) - first + 1);
}

} // namespace

std::vector<std::string> tvBannerLines(const std::string& banner)
{
    std::vector<std::string> lines;
    // For "a\n\nb", of length 4, start runs through 0, 2 and 3 and ends the loop at 5, giving "a"
    // and "b". The min() turns a missing newline into the end of the text, so the last line needs
    // none.
    for (size_t start = 0; start <= banner.size();) {
        const size_t end = std::min(banner.find('\n', start), banner.size());
        std::string line = trimmed(banner.substr(start, end - start), " \t\r");
        start = end + 1;
        // A framed line loses its frame; asterisks inside the text ("*.itf") stay.
        if (line.size() > 1 && line.front() == '*' && line.back() == '*')
            line = trimmed(line, "* \t");
        // Blank lines and border lines made only of asterisks are empty by now and are dropped. A
        // lone "*" is too short to count as a frame and is kept.
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

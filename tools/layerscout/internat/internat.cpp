/*
 * Turns a message number into finished text, using files of "number,text" lines. lookup() calls
 * load() while no table exists, load() hands the files of the messages folder to parseFile() one
 * at a time, and parseFile() fills the table. They share one process-wide state that has no lock,
 * so callers on several threads must order their calls. A null status means success; a failure
 * gains a location at each level it passes through.
 */
#include "internat.h"

#include "kvtconst.h"
#include "kvtutil.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kvt
{

const RWCString CATALOGUE_MESSAGES_FOLDER("/messages");
const RWCString CATALOGUE_SEPARATOR(",");

namespace
{

namespace fs = std::filesystem;

struct CatalogueState {
    // No value means that nothing was loaded yet, which is what makes lookup() load; an empty
    // table counts as loaded.
    std::optional<std::unordered_map<long, RWCString>> messages;
    bool numberPrefix = false;
};

CatalogueState& catalogue()
{
    // Built on the first call, so static initialisers in other sources can use the catalogue
    // whatever their order.
    static CatalogueState state;
    return state;
}

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    const auto lower = [](std::string text) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return text;
    };
    const std::string la = lower(a);
    const std::string lb = lower(b);
    // The byte-order tie-break fixes the order of names that differ only in case: "A.txt" comes
    // before "a.txt". Without it their order would follow the directory listing.
    return la != lb ? la < lb : a < b;
}

// The entry names of the folder that a "folder\*.*" search pattern names, sorted; empty when the
// folder cannot be listed.
std::vector<RWCString> listFolder(const RWCString& searchPattern)
{
    const RWCString folder = searchPattern.substr(0, searchPattern.rfind(KVT_BACKSLASH));
    std::vector<RWCString> names;
    std::error_code error;
    // The error_code forms report failure without throwing. An unreadable folder thus yields no
    // names, and load() then succeeds with an empty table.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

// Files are named in backslash form; this system opens them with "/".
RWCString nativePath(const RWCString& path)
{
    return replaceChar(path, '\\', '/');
}

// A fixed set keeps parsing independent of the process locale, and bytes above 127 need no cast as
// they would for std::isspace.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

Status MessageCatalogue::lookup(long number, const MessageParameters& parameters, RWCString& text)
{
    CatalogueState& state = catalogue();
    if (!state.messages) {
        if (Status status = load(frameworkHome())) {
            status->addLocation("", KVT_HERE);
            return status;
        }
    }
    auto found = state.messages->find(number);
    if (found == state.messages->end()) {
        return makeStatus("Message #" + intToText(number) + " is not present in the message file", KVT_HERE);
    }
    text = found->second;
    // One pass per parameter: with "a" and "b", "%0 in %1" becomes "a in %1", then "a in b".
    // Parameters without a marker are ignored.
    for (std::size_t i = 0; i < parameters.entries(); ++i) {
        text = replaceAll(std::move(text), "%" + intToText(static_cast<long>(i)), parameters[i]);
    }
    if (state.numberPrefix) {
        text = "(#" + intToText(number) + ") " + text;
    }
    return nullptr;
}

Status MessageCatalogue::load(const RWCString& home)
{
    CatalogueState& state = catalogue();
    // Creating the table before any file is read discards earlier entries and marks the catalogue
    // as loaded even if a file fails below.
    state.messages.emplace();
    const RWCString folder = home + CATALOGUE_MESSAGES_FOLDER;
    std::vector<RWCString> names = listFolder(folder + KVT_BACKSLASH + "*.*");
    // The directory iterator already omits "." and "..", so this drops real entries with names of
    // one or two characters.
    names.erase(std::remove_if(names.begin(), names.end(), [](const RWCString& n) { return n.size() <= 2; }),
                names.end());
    // Later assignments overwrite earlier ones: with a.txt and b.txt both defining 5, b.txt is
    // stored first and a.txt replaces it. An error returns at once, leaving the table part filled
    // and the prefix flag untouched.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const RWCString path = nativePath(normalizePath(folder + KVT_BACKSLASH + *name));
        if (Status status = parseFile(path)) {
            status->addLocation("", KVT_HERE);
            return status;
        }
    }
    if (std::getenv("VKX_MSG_NUM_OUTPUT") != nullptr) {
        state.numberPrefix = true;
    }
    return nullptr;
}

Status MessageCatalogue::parseFile(const RWCString& path)
{
    std::ifstream in;
    std::error_code error;
    // A folder opens as a stream on this system; it is no message file.
    if (fs::is_regular_file(path, error)) {
        in.open(path, std::ios::binary);
    }
    if (!in.is_open()) {
        return makeStatus("Unable to open file: " + path + ".  Make sure the file exists and can be opened.",
                          KVT_HERE);
    }
    CatalogueState& state = catalogue();
    // Lets parseFile() run without load(). The table it creates also keeps a later lookup() from
    // loading the messages folder.
    if (!state.messages) {
        state.messages.emplace();
    }
    auto& messages = *state.messages;
    RWCString line;
    while (rwReadLine(in, line)) {
        const std::size_t first = std::find_if_not(line.begin(), line.end(), isWhiteSpace) - line.begin();
        line.erase(0, first);
        if (line.empty() || line[0] == '/') {
            continue;
        }
        // Only the first comma separates, so the text may contain more: "17, No %0, stopping"
        // gives 17 and "No %0, stopping". One space after the comma is dropped; further ones
        // belong to the text.
        const std::size_t separator = line.find(CATALOGUE_SEPARATOR);
        if (separator == RWCString::npos) {
            return makeStatus("Line `" + line + "' does not have the separator character `" +
                                  CATALOGUE_SEPARATOR + "' in it",
                              KVT_HERE);
        }
        const RWCString numberText = line.substr(0, separator);
        RWCString text = line.substr(separator + 1);
        if (!text.empty() && text[0] == ' ') {
            text.erase(0, 1);
        }
        long number = 0;
        if (Status ignored = parseInteger(numberText, number)) {
            return makeStatus("Line `" + line + "' does not have a valid message number: `" + numberText +
                                  "' is not numeric",
                              KVT_HERE);
        }
        messages[number] = std::move(text);
    }
    return nullptr;
}

void MessageCatalogue::reset()
{
    catalogue() = CatalogueState{};
}

} // namespace kvt

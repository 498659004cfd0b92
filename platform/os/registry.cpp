/*
 * Keeps registry keys in text files, one file for each top key. Each call on a key goes through
 * openKey, which splits the key path, finds the file and parses it into a KeyFile; reading calls
 * answer from that copy, and changing calls edit it and hand it to saveKeyFile, which writes a
 * temporary file and renames it over the old one. Nothing is cached between calls. The only state
 * a Registry carries along is its hive and lastError_, which openKey clears at the start of each
 * call.
 */
#include "registry.h"

#include "tempfile.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vkxos {

namespace {

const char* const fileEnding = ".ini";

// Folds only A to Z and ignores the locale, so names compare the same in every process. Other
// bytes, such as those of UTF-8 letters, must match exactly.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// "B\C" lies below "B" (and below the top key "").
bool isBelow(std::string_view section, std::string_view key)
{
    if (key.empty())
        return !section.empty();
    // The backslash right after the key is required, so "AB" does not count as lying below "A",
    // while "A\B" does.
    return section.size() > key.size() && section[key.size()] == '\\' &&
           sameName(section.substr(0, key.size()), key);
}

std::string errnoText()
{
    return std::strerror(errno);
}

// --- Key paths ---------------------------------------------------------------------------------

// The file of a key and the section inside it ("" for the top key).
struct KeyPath {
    std::string file;
    std::string section;
};

bool hasControlCharacter(std::string_view text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, and every
    // UTF-8 letter would pass for a control character.
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

// Refuses paths that would leave the hive's folder or break a line of the file.
std::optional<KeyPath> parseKey(std::string_view key, std::string& error)
{
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    // The "<=" lets a last empty part through, so "VKX\" yields "VKX" and "", and an empty key
    // yields one "". Both are then refused below, and parts is never empty when front() is called.
    while (from <= key.size()) {
        std::size_t end = key.find('\\', from);
        if (end == std::string_view::npos)
            end = key.size();
        parts.push_back(key.substr(from, end - from));
        from = end + 1;
    }
    for (auto part : parts) {
        if (part.empty() || hasControlCharacter(part)) {
            error = "registry: invalid key name \"" + std::string(key) + "\"";
            return std::nullopt;
        }
    }
    // Only the first part becomes a file name, so only it is checked for "/" and the dot names;
    // further parts are just text in a section line.
    const auto top = parts.front();
    if (top == "." || top == ".." || top.find('/') != std::string_view::npos) {
        error = "registry: invalid key name \"" + std::string(key) + "\"";
        return std::nullopt;
    }
    // "VKX\PANEL\Left" gives file "VKX" and section "PANEL\Left"; "VKX" alone gives an empty
    // section, the top key.
    KeyPath path{std::string(top), {}};
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (i > 1)
            path.section += '\\';
        path.section.append(parts[i]);
    }
    return path;
}

// --- Text form of a key file ---------------------------------------------------------------------
// Lines "name=text"; values of the top key come before the first "[section]" line. Backslash, line
// feed and carriage return are escaped in names and texts, and "=" and "[" in names as well.

std::string escape(std::string_view text, bool isName)
{
    // Name "a=b" with text "c=d" is written as "a\=b=c=d". The text needs no escape for "=",
    // because parseValue splits only at the first bare one. Escaping "[" keeps a value line from
    // being read as a section line.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '=':
        case '[':
            if (isName)
                out += '\\';
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

char unescaped(char c)
{
    // The default also undoes an escaped backslash, "=" and "[", which stand for themselves after
    // the backslash.
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    default: return c;
    }
}

struct Section {
    std::string name;
    std::vector<Registry::Value> values;
};

// The sections of one file in file order. The first one is the top key with an empty name; it is
// there from construction, never erased and written without a section line, and several methods
// rely on it.
class KeyFile {
public:
    KeyFile() { sections_.push_back({}); }

    void parse(std::string_view text);
    std::string text() const;

    Section* find(std::string_view name);
    bool hasKey(std::string_view name) const;
    Section& ensure(std::string_view name);
    void eraseKey(std::string_view name);
    std::vector<std::string> subKeys(std::string_view name) const;

private:
    void parseValue(std::string_view line);

    std::vector<Section> sections_; // the first is the top key
};

// Collects characters into the name until the first unescaped "=", then into the text. "a\=b=c=d"
// gives name "a=b" and text "c=d". A lone backslash at the end of the line is kept as it stands.
void KeyFile::parseValue(std::string_view line)
{
    std::string name;
    std::string text;
    std::string* target = &name;
    bool seenEquals = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            *target += unescaped(line[++i]);
        } else if (c == '=' && !seenEquals) {
            seenEquals = true;
            target = &text;
        } else {
            *target += c;
        }
    }
    // The value goes to the section opened last, so lines must be parsed in file order. A line
    // without a bare "=" is dropped and is therefore gone after the next save.
    if (seenEquals)
        sections_.back().values.emplace_back(std::move(name), std::move(text));
}

void KeyFile::parse(std::string_view text)
{
    std::size_t from = 0;
    while (from < text.size()) {
        // Line feed, carriage return and the pair of both each end a line, so files edited on
        // other systems can be read too.
        std::size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos)
            end = text.size();
        const auto line = text.substr(from, end - from);
        from = end + 1;
        if (end < text.size() && text[end] == '\r' && from < text.size() && text[from] == '\n')
            ++from;
        // Section names are taken as they stand, without unescaping: a backslash in them separates
        // key components.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            sections_.push_back({std::string(line.substr(1, line.size() - 2)), {}});
        else if (!line.empty())
            parseValue(line);
    }
}

std::string KeyFile::text() const
{
    std::string out;
    for (const auto& section : sections_) {
        if (&section != &sections_.front())
            out += "[" + section.name + "]\n";
        for (const auto& [name, value] : section.values)
            out += escape(name, true) + "=" + escape(value, false) + "\n";
    }
    return out;
}

// An empty name always finds the top key. The pointer is into sections_, so it holds only until a
// section is added or erased.
Section* KeyFile::find(std::string_view name)
{
    for (auto& section : sections_) {
        if (sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

// A key also exists through its subkeys: with only "A\B" in the file, hasKey("A") is true although
// find("A") gives null. For the empty name the result is always true, so callers must check
// separately that the file exists.
bool KeyFile::hasKey(std::string_view name) const
{
    for (const auto& section : sections_) {
        if (sameName(section.name, name) || isBelow(section.name, name))
            return true;
    }
    return false;
}

// The reference stays good only until the next section is added, since the vector may move its
// contents.
Section& KeyFile::ensure(std::string_view name)
{
    if (auto* section = find(name))
        return *section;
    sections_.push_back({std::string(name), {}});
    return sections_.back();
}

void KeyFile::eraseKey(std::string_view name)
{
    // The first section is spared by its address, because every other section lies below the empty
    // name and a top key is deleted by removing its file instead.
    std::erase_if(sections_, [&](const Section& section) {
        return &section != &sections_.front() && (sameName(section.name, name) || isBelow(section.name, name));
    });
}

std::vector<std::string> KeyFile::subKeys(std::string_view name) const
{
    std::vector<std::string> keys;
    // Skips the key and its backslash. For key "A" and section "A\B\C", skip is 2 and the next
    // backslash is at 3, so the child is "B". Without a further backslash the count is huge and
    // substr stops at the end of the name.
    const std::size_t skip = name.empty() ? 0 : name.size() + 1;
    for (const auto& section : sections_) {
        if (!isBelow(section.name, name))
            continue;
        std::string child = section.name.substr(skip, section.name.find('\\', skip) - skip);
        // "A\B\C" and "A\b\D" both lead to the child "B"; it is listed once, in the spelling met
        // first.
        bool known = false;
        for (const auto& key : keys)
            known = known || sameName(key, child);
        if (!known)
            keys.push_back(std::move(child));
    }
    return keys;
}

// --- Files of a hive ------------------------------------------------------------------------------

std::string withSlash(std::string folder)
{
    // An empty folder becomes "/", so the result can always be joined directly with a name.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The file of a top key: the one whose name matches regardless of case, else a new one.
std::string keyFilePath(const std::string& folder, const std::string& top)
{
    const std::string wanted = top + fileEnding;
    // The exact spelling is tried first and wins over files that differ only in case. When nothing
    // matches, this path is returned as the one to create.
    std::string found = folder + wanted;
    if (access(found.c_str(), F_OK) == 0)
        return found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (sameName(entry->d_name, wanted)) {
                found = folder + entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

// Reads a key file; a missing file gives false without an error.
bool loadKeyFile(const std::string& path, KeyFile& file, std::string& error)
{
    struct stat info {};
    // Only a file that is not there counts as missing. Other failures of stat go on to the open
    // below, which reports an error if it fails too; otherwise an unreadable file would look empty
    // and the next save would replace it.
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "registry: cannot read " + path + ": " + errnoText();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    file.parse(text.str());
    return true;
}

bool makeFolders(const std::string& folder, mode_t mode, std::string& error)
{
    // Starts at 1 to pass over the root slash and creates each prefix in turn: "/etc/vkx/" gives
    // "/etc", then "/etc/vkx". The path must end in "/", or its last folder is not created.
    // Existing folders keep their mode.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
            error = "registry: cannot create folder " + prefix + ": " + errnoText();
            return false;
        }
    }
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop goes on from what was done. An
        // interrupted call is repeated, and a result of 0 counts as failure so that the loop
        // cannot spin forever.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the file in one step: a reader sees the old or the new text, never a part.
bool saveKeyFile(RegistryHive hive, const std::string& path, const KeyFile& file, std::string& error)
{
    const bool personal = hive == RegistryHive::CurrentUser;
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (!makeFolders(folder, personal ? 0700 : 0755, error))
        return false;
    // The temporary file must lie in the target's own folder, because rename replaces a file in
    // one step only within one file system.
    auto temp = createTempFile("." + path.substr(folder.size()) + "-", "", folder);
    if (!temp) {
        error = "registry: cannot write in " + folder + ": " + errnoText();
        return false;
    }
    // The text is flushed to disk before the rename; otherwise a crash could leave the new name on
    // a file whose contents never arrived.
    bool written = fchmod(temp->fd, personal ? 0600 : 0644) == 0 && writeAll(temp->fd, file.text()) &&
                   fsync(temp->fd) == 0;
    // close stands first so that the descriptor is released even when writing has failed, and a
    // failing close also keeps the old file in place.
    written = close(temp->fd) == 0 && written;
    if (!written || rename(temp->path.c_str(), path.c_str()) != 0) {
        error = "registry: cannot write " + path + ": " + errnoText();
        unlink(temp->path.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string registryFolder(RegistryHive hive)
{
    const bool personal = hive == RegistryHive::CurrentUser;
    const char* redirect = std::getenv("VKX_REGISTRY_DIR");
    // An empty variable counts as unset. The two hives get folders of their own, so redirected
    // user and machine keys do not mix.
    if (redirect != nullptr && *redirect != '\0')
        return withSlash(redirect) + (personal ? "user/" : "machine/");
    if (!personal)
        return "/etc/vkx/";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative path is ignored, as it would make the hive depend on the current folder; the
    // default under HOME is used then.
    if (config != nullptr && *config == '/')
        return withSlash(config) + "vkx/";
    const char* home = std::getenv("HOME");
    return withSlash(home != nullptr ? home : "") + ".config/vkx/";
}

namespace {

// One registry call: the parsed key, its file's path and the file's contents.
struct Opened {
    KeyPath key;
    // The path as found on disk, so that a save goes back to the existing file even when the key
    // was given in another case.
    std::string path;
    KeyFile file;
    bool fileExists = false;
};

std::optional<Opened> openKey(RegistryHive hive, std::string_view key, std::string& error)
{
    // Clearing comes first because an empty error is what tells a missing file from an unreadable
    // one after loadKeyFile, which returns false for both.
    error.clear();
    auto parsed = parseKey(key, error);
    if (!parsed)
        return std::nullopt;
    Opened opened{*parsed, keyFilePath(registryFolder(hive), parsed->file), {}, false};
    opened.fileExists = loadKeyFile(opened.path, opened.file, error);
    if (!error.empty())
        return std::nullopt;
    // A missing file still gives a result, with fileExists false and only the empty top section,
    // so that writing calls can start from it.
    return opened;
}

std::string missingKey(std::string_view key)
{
    return "registry: key \"" + std::string(key) + "\" does not exist";
}

} // namespace

bool Registry::keyExists(std::string_view key) const
{
    auto opened = openKey(hive_, key, lastError_);
    return opened && opened->fileExists && opened->file.hasKey(opened->key.section);
}

bool Registry::createKey(std::string_view key)
{
    auto opened = openKey(hive_, key, lastError_);
    if (!opened)
        return false;
    // Nothing is saved when the key is already there, even if it exists only through a subkey and
    // has no section line of its own.
    if (opened->fileExists && opened->file.hasKey(opened->key.section))
        return true;
    opened->file.ensure(opened->key.section);
    return saveKeyFile(hive_, opened->path, opened->file, lastError_);
}

bool Registry::deleteKey(std::string_view key)
{
    auto opened = openKey(hive_, key, lastError_);
    if (!opened)
        return false;
    if (!opened->fileExists)
        return true;
    // A top key is the whole file, so its subkeys go with it. ENOENT is no failure here: the file
    // may have vanished since it was read, and gone is what was asked for.
    if (opened->key.section.empty()) {
        if (unlink(opened->path.c_str()) != 0 && errno != ENOENT) {
            lastError_ = "registry: cannot delete " + opened->path + ": " + errnoText();
            return false;
        }
        return true;
    }
    if (!opened->file.hasKey(opened->key.section))
        return true;
    opened->file.eraseKey(opened->key.section);
    return saveKeyFile(hive_, opened->path, opened->file, lastError_);
}

std::vector<std::string> Registry::subKeys(std::string_view key) const
{
    auto opened = openKey(hive_, key, lastError_);
    if (!opened || !opened->fileExists)
        return {};
    return opened->file.subKeys(opened->key.section);
}

std::optional<std::vector<Registry::Value>> Registry::values(std::string_view key) const
{
    auto opened = openKey(hive_, key, lastError_);
    if (!opened)
        return std::nullopt;
    if (!opened->fileExists || !opened->file.hasKey(opened->key.section)) {
        lastError_ = missingKey(key);
        return std::nullopt;
    }
    const Section* section = opened->file.find(opened->key.section);
    // A key that exists only through a subkey has no section, so it gives an empty list rather
    // than nothing.
    return section != nullptr ? section->values : std::vector<Value>{};
}

std::optional<std::string> Registry::readString(std::string_view key, std::string_view name) const
{
    auto all = values(key);
    if (!all)
        return std::nullopt;
    // The first match in file order wins. The text can be moved out because the list is this
    // call's own copy.
    for (auto& [valueName, text] : *all) {
        if (sameName(valueName, name))
            return std::move(text);
    }
    lastError_ = "registry: value \"" + std::string(name) + "\" of key \"" + std::string(key) + "\" does not exist";
    return std::nullopt;
}

bool Registry::valueExists(std::string_view key, std::string_view name) const
{
    // A missing value counts as a failed read, so lastError() then holds a message although false
    // is a plain answer.
    return readString(key, name).has_value();
}

std::optional<std::int32_t> Registry::readInteger(std::string_view key, std::string_view name) const
{
    const auto text = readString(key, name);
    if (!text)
        return std::nullopt;
    std::int32_t number = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, number);
    // The whole text must be used up: "12x" stops early, and " 12" and "+12" do not parse at all.
    // "2147483648" is out of the 32-bit range and is refused rather than cut.
    if (text->empty() || error != std::errc() || stop != end) {
        lastError_ = "registry: value \"" + std::string(name) + "\" of key \"" + std::string(key) +
                     "\" is not a whole number";
        return std::nullopt;
    }
    return number;
}

namespace {

void setValue(std::vector<Registry::Value>& values, std::string_view name, std::string_view text)
{
    // An existing value keeps its place and the spelling of its name; only the text changes.
    // Writing "a" over "A=1" with text "2" leaves "A=2".
    for (auto& [valueName, value] : values) {
        if (sameName(valueName, name)) {
            value = text;
            return;
        }
    }
    values.emplace_back(std::string(name), std::string(text));
}

} // namespace

bool Registry::writeString(std::string_view key, std::string_view name, std::string_view text)
{
    return writeStrings(key, {{std::string(name), std::string(text)}});
}

bool Registry::writeStrings(std::string_view key, const std::vector<Value>& values)
{
    auto opened = openKey(hive_, key, lastError_);
    if (!opened)
        return false;
    // Creates the key in memory when needed, so an empty list of values still saves the file with
    // the key in it. If a name comes twice in the list, the later text stays.
    auto& section = opened->file.ensure(opened->key.section);
    for (const auto& [name, text] : values)
        setValue(section.values, name, text);
    return saveKeyFile(hive_, opened->path, opened->file, lastError_);
}

bool Registry::writeInteger(std::string_view key, std::string_view name, std::int32_t number)
{
    return writeString(key, name, std::to_string(number));
}

bool Registry::deleteValue(std::string_view key, std::string_view name)
{
    auto opened = openKey(hive_, key, lastError_);
    if (!opened)
        return false;
    // find, not hasKey, is used because a key that exists only through its subkeys has no values
    // to delete.
    Section* section = opened->fileExists ? opened->file.find(opened->key.section) : nullptr;
    if (section == nullptr)
        return true;
    const auto removed = std::erase_if(section->values, [&](const Value& v) { return sameName(v.first, name); });
    // The file is rewritten only when something was removed, so deleting a missing value needs no
    // write access.
    return removed == 0 || saveKeyFile(hive_, opened->path, opened->file, lastError_);
}

} // namespace vkxos

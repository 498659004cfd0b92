/*
 * Turns the registry text into a list of entries in file order, answers lookups from that list and
 * works out where a plug-in file lies. Loading checks each line as it comes and stops at the first
 * bad one, so the list is complete only when load returned true. Lookups hand out pointers into
 * the list: a later load empties it and leaves them dangling.
 */
#include "FormatRegistry.h"

#include "CoordSysManager.h"
#include "Text.h"

#include <dlfcn.h>

namespace vkxengine {

namespace {

bool parseDatasetKind(std::string_view text, DatasetKind& kind)
{
    // The empty text stands first, so a line that leaves out its dataset field gets the kind file.
    static const std::pair<const char*, DatasetKind> names[] = {{"", DatasetKind::file},
                                                                {"FILE", DatasetKind::file},
                                                                {"VOLUMES", DatasetKind::volumes},
                                                                {"FOLDER", DatasetKind::folder},
                                                                {"DATABASE", DatasetKind::database}};
    for (const auto& [name, value] : names)
        if (equalsIgnoreCase(text, name)) {
            kind = value;
            return true;
        }
    return false;
}

} // namespace

bool FormatRegistry::load(const std::string& path, std::string& error)
{
    std::vector<std::string> lines;
    if (const std::string problem = readLines(path, lines); !problem.empty()) {
        error = "Unable to read the format registry `" + path + "': it " + problem;
        return false;
    }
    // Cleared only once the file has been read: an unreadable file leaves the earlier entries,
    // while a bad line leaves those of the lines before it.
    entries_.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trim(lines[i]);
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> fields = dataFileFields(line);
        // Makes the indexes 0 to 7 valid whatever the line holds: missing fields at the end become
        // empty and take their defaults, further ones are dropped.
        fields.resize(8);
        for (std::string& field : fields)
            field = std::string(trim(field));
        const std::string where = path + " line " + formatNumber(int(i + 1));
        if (fields[0].empty() || fields[1].empty()) {
            error = "The format registry entry on " + where + " needs a format name and a plug-in file";
            return false;
        }
        // Names are compared ignoring case, as find falls back to doing. Keywords may repeat; the
        // first entry in file order then wins.
        for (const FormatEntry& entry : entries_)
            if (equalsIgnoreCase(entry.name, fields[0])) {
                error = "The format registry names " + fields[0] + " twice (" + where + ")";
                return false;
            }
        DatasetKind kind{};
        if (!parseDatasetKind(fields[6], kind)) {
            error = "The format registry entry on " + where + " names the dataset kind " + fields[6] +
                    ", which is none of FILE, VOLUMES, FOLDER and DATABASE";
            return false;
        }
        std::vector<std::string> extensions = splitWords(fields[7]);
        // The size test refuses a lone "."; a "/" would lead out of the dataset's folder.
        for (const std::string& extension : extensions)
            if (extension.size() < 2 || extension.front() != '.' || extension.find('/') != std::string::npos) {
                error = "The format registry entry on " + where + " names the file extension `" + extension +
                        "', which is no \".\" followed by a name";
                return false;
            }
        entries_.push_back({fields[0], fields[1], fields[2], fields[3],
                            fields[4].empty() ? fields[0] : fields[4],
                            fields[5].empty() ? "GENERIC" : fields[5], kind, std::move(extensions)});
    }
    return true;
}

const FormatEntry* FormatRegistry::find(std::string_view nameOrKeyword) const
{
    // Both exact searches come before the looser ones, so an exact keyword beats a name that
    // differs in case: with a format named Abc and another whose keyword is ABC, "ABC" finds the
    // second.
    for (const auto exact : {true, false}) {
        const auto same = [&](const std::string& text) {
            return exact ? text == nameOrKeyword : equalsIgnoreCase(text, nameOrKeyword);
        };
        for (const FormatEntry& entry : entries_)
            if (same(entry.name))
                return &entry;
        for (const FormatEntry& entry : entries_)
            if (same(entry.keyword))
                return &entry;
    }
    return nullptr;
}

std::string pluginPath(const std::string& pluginFile)
{
    if (pluginFile.find('/') != std::string::npos)
        return pluginFile;
    // dladdr tells which loaded library holds this very function, so the folder is found without
    // any setting.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&pluginPath), &info) || !info.dli_fname)
        return pluginFile;
    const std::string library = info.dli_fname;
    const size_t slash = library.rfind('/');
    // A library at /opt/x/libe.so and the file p.so give /opt/x/p.so; a library path without a
    // slash gives ./p.so.
    return (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) + "/" + pluginFile;
}

} // namespace vkxengine

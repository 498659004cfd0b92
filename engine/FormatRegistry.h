#pragma once
// The engine's format registry, the one list of the formats it can read and write: one line a format,
// Format|Plug-in file|Reader type|Writer type|Keyword|Definition form|Dataset|Files ("%" standing for
// "|"; "#" starts a comment). An empty reader (writer) type means the format cannot be read (written); the
// keyword defaults to the format name and the definition form (how generated "_DEF" lines read) to
// GENERIC. The dataset says what the format's dataset is: FILE (the default), VOLUMES (a file that
// may go on in numbered volumes name.002, name.003 ... beside a first one named name.001), FOLDER or
// DATABASE. Files, when given, are the extensions (separated by blanks) of the files a dataset is
// made of, each taking the place of the dataset name's own extension: ".itf .ili" for a transfer file
// with its model beside it. A plug-in file without a folder lies beside the engine library. A name given twice is an
// error, never a silent override.

#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

enum class DatasetKind { file, volumes, folder, database };

struct FormatEntry {
    std::string name;
    std::string pluginFile;
    std::string readerType;
    std::string writerType;
    std::string keyword;
    std::string definitionForm;
    DatasetKind datasetKind = DatasetKind::file;
    std::vector<std::string> fileExtensions; // empty: the dataset is the one file it names
};

class FormatRegistry {
public:
    // False with an error naming the file and line.
    bool load(const std::string& path, std::string& error);
    // By format name, else by keyword; exact first, then ignoring case.
    const FormatEntry* find(std::string_view nameOrKeyword) const;
    const std::vector<FormatEntry>& entries() const { return entries_; }

private:
    std::vector<FormatEntry> entries_;
};

// The plug-in file's path: a name with a folder as it stands, a bare name in the engine library's folder.
std::string pluginPath(const std::string& pluginFile);

} // namespace vkxengine

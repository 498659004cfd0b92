#pragma once
// Where the plug-in maker's server software is installed, as its setup records it in the local
// machine's registry (platform store): the files folder with its Logs, Index, Script and Bin
// subfolders, and named text values under the product and maker keys. Also the temporary folder.
//
// Registry layout under the local machine: "SOFTWARE\Terrova AG" (maker key), then "Terrova Server"
// when that key exists, else "Terrova Server Client", then "1.1" (product key). The product key's
// value "Terrova files path" names the files folder.
//
// Failures leave a status (0, 81 "Invalid format.", 90 "System query failure.") and a false result.

#include <cstddef>

#include "tvtString.h"
#include "tvvkxString.h"

class tvInstallSettings {
public:
    static constexpr int statusInvalidFormat = 81;
    static constexpr int statusQueryFailure = 90;

    // Whether the server (not only its client) is installed: asked once per process, then remembered.
    static bool isServerInstalled();
    // Forgets the remembered answer (tests).
    static void resetProcessState();

    // Fetches the files folder once and keeps it; false when the registry does not have it.
    bool filesPath();
    // The kept files folder, ending in a separator ("" until filesPath() succeeded).
    const tvtString& path() const { return path_; }

    // A folder that already holds text is left as it is (true); an empty one receives the files folder
    // followed by "Logs/", "Index/", "Script/" or "Bin/". False when the files folder cannot be had,
    // for a null buffer, or when the text does not fit into size bytes.
    bool logsFolder(tvtString& folder) { return subFolder(folder, "Logs/"); }
    bool logsFolder(char* buffer, std::size_t size) { return subFolder(buffer, size, "Logs/"); }
    bool indexFolder(tvtString& folder) { return subFolder(folder, "Index/"); }
    bool indexFolder(char* buffer, std::size_t size) { return subFolder(buffer, size, "Index/"); }
    bool scriptFolder(tvtString& folder) { return subFolder(folder, "Script/"); }
    bool scriptFolder(char* buffer, std::size_t size) { return subFolder(buffer, size, "Script/"); }
    bool binFolder(tvtString& folder) { return subFolder(folder, "Bin/"); }
    bool binFolder(char* buffer, std::size_t size) { return subFolder(buffer, size, "Bin/"); }

    // The platform's temporary folder, ending in "/".
    tvtString tempFolder() const;

    // Values of a key below the product key (readValues, writeValues) or the maker key (the Maker
    // forms); a null subkey means the key itself. With names given, their texts are appended to values
    // (when given); with an empty name list, every value's name and text are appended in stored order.
    bool readValues(const char* subkey, tvvkxStringArray& names, tvvkxStringArray* values);
    bool readMakerValues(const char* subkey, tvvkxStringArray& names, tvvkxStringArray* values);
    // Value i gets text i. A subkey that is empty or begins with "\", or lists of unequal length,
    // give status 81 and write nothing.
    bool writeValues(const char* subkey, const tvvkxStringArray& names, const tvvkxStringArray& values);
    bool writeMakerValues(const char* subkey, const tvvkxStringArray& names, const tvvkxStringArray& values);

    int status() const { return status_; }

private:
    bool subFolder(tvtString& folder, const char* name);
    bool subFolder(char* buffer, std::size_t size, const char* name);
    bool read(const tvtString& key, tvvkxStringArray& names, tvvkxStringArray* values);
    bool write(const tvtString& key, const char* subkey, const tvvkxStringArray& names,
               const tvvkxStringArray& values);

    tvtString path_;
    int status_ = 0;
};

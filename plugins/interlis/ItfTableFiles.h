#pragma once
// The tables of a transfer while it is being written: each table collects its records in a temporary
// file of its own, and at close the files are copied into the transfer file in model order.
//
// The files lie in a private folder (mode 0700) made on first use, each made by mkstemp, so reopening a
// file by its name can never reach a file someone else put there. The folder holds a lock file that
// the writer keeps locked: a writer making its folder removes the folders whose lock nobody holds,
// which writers of this user that were killed left behind. Records wait in memory and go to
// their file in large blocks: no file stays open between two objects, however many tables there are.
// Destroying the object removes the files and the folder.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class CheckedFile;

// Bytes in the table files that stand for what is only decided at close; no value a record holds
// contains a control character.
inline constexpr char itfBlankMark = '\x01';     // a blank inside a text: the model's blank character
inline constexpr char itfUndefinedMark = '\x02'; // an undefined value: the model's undefined character
inline constexpr char itfHeightMark = '\x03';    // before a height, which a two-dimensional table leaves out

// What the marks become when a table is copied into the transfer file.
struct ItfRecordMarks {
    char blank = '_';
    char undefined = '@';
    // Heights kept (only their marks go), or left out with their marks and the blank after them.
    bool heights = true;
};

class ItfTableFiles {
public:
    ItfTableFiles() = default;
    ItfTableFiles(const ItfTableFiles&) = delete;
    ItfTableFiles& operator=(const ItfTableFiles&) = delete;
    ~ItfTableFiles();

    // Adds records to the table of the key. The table's first records are preceded by firstLine.
    bool append(const std::string& key, std::string_view firstLine, std::string_view records);
    bool contains(const std::string& key) const { return tables_.count(key) != 0; }
    // Writes everything the table holds to out, its marks replaced as marks says.
    bool copyTo(const std::string& key, CheckedFile& out, const ItfRecordMarks& marks = {});
    // Writes every table's waiting records to its file.
    bool flushAll();

    // Records that waited for a file that refused them are lost: from then on every append and copy
    // fails, so that the transfer can never be finished without them.
    bool broken() const { return broken_; }
    // Why the last operation failed: the path and the reason.
    const std::string& error() const { return error_; }
    // The private folder, empty until the first table.
    const std::string& folder() const { return folder_; }

private:
    struct Table {
        std::string path;
        std::string waiting;
    };

    bool makeFolder();
    Table* create(const std::string& key);
    bool flush(Table& table);
    bool write(Table& table, std::string_view records);

    std::map<std::string, Table> tables_;
    // the table of the latest append: objects mostly come table by table
    std::string lastKey_;
    Table* lastTable_ = nullptr;
    std::string folder_;
    // held locked while the folder is in use, so that a later writer can tell a folder left behind
    int lock_ = -1;
    std::size_t waitingTotal_ = 0;
    bool broken_ = false;
    std::string error_;
};

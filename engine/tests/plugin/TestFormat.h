#pragma once
// A reader and writer of a trivial text format, to exercise the engine contract without a real
// plug-in. One feature is a block of lines:
//   FEATURE <type>
//   GEOMETRY <code> <dimension>
//   COORD <x> <y> <z>           (any number)
//   INT <name> <value> | DOUBLE <name> <value> | TEXT <name> <rest of the line>
//   END
// Between blocks a line "SAY <level> <text>" has the reader log the text at that level as it reads
// on, as a reader tells what it meets.
// Reader types: TESTFMT (a file), GENERATE (the dataset is a count of made-up features of ten
// attributes, for measuring the engine), NOREADER (the create makes nothing). Like a real reader, it
// answers read only after its schema was asked for up to the end flag. Writer types: TESTFMT,
// NULL (takes every feature and keeps nothing), NOWRITER. Settings, from the open parameters or the
// mapping file's "<keyword>_<NAME>" lines: the writer's FAIL_AT (refuse feature n), PASSWORD (logged
// in a message, as a careless plug-in might) and REJECT (features of that type are refused as a writer
// that goes on after an error refuses them: an ERROR line quoting the feature's "name", a dump of the
// feature in FATAL lines, status 0); the reader's HOLD_AT and HOLD_UNTIL (before feature n it makes
// the file <path>.held, then waits until <path> exists or its folder is gone, so that a test can act
// on a run in the middle of its data). The writer takes each attribute's kind from its
// "<keyword>_DEF" lines, else from the value's look.

#include "tvvkxString.h"
#include "vkxinterfaces.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace testformat {

constexpr int kId = 990000;
constexpr int kCannotOpen = 990001;      // %0 dataset
constexpr int kBadLine = 990002;         // %0 line number, %1 dataset
constexpr int kCannotWrite = 990003;     // %0 dataset
constexpr int kConnecting = 990004;      // %0 dataset, %1 password
constexpr int kDataBeforeSchema = 990005; // %0 dataset
constexpr int kTold = 990010;            // %0 feature number
constexpr int kRejected = 990011;        // %0 feature type, %1 its "name"
constexpr int kSaid = 990012;            // %0 the text of a SAY line

struct EngineSet {
    IVKXLogFile* log = nullptr;
    IVKXMappingFile* mapping = nullptr;
};
// The engine objects of the latest create of each kind, used by all objects of that kind.
EngineSet& readerSet();
EngineSet& writerSet();

class Reader final : public IVKXReader {
public:
    Reader(std::string type, std::string keyword) : type_(std::move(type)), keyword_(std::move(keyword)) {}
    int open(const char* dataset, IVKXStringArray& params) override;
    int abort() override { return 0; }
    int close() override { return 0; }
    int id() override { return kId; }
    int read(IVKXFeature& feature, int& endOfData) override;
    int readSchema(IVKXFeature& feature, int& endOfSchema) override;

private:
    int readBlock(IVKXFeature& feature, size_t& line, int& end);
    // Logs a SAY line; false for any other line.
    bool say(const std::string& line);
    int fail(size_t line);
    void makeUp(IVKXFeature& feature);
    void collectSchema();

    void holdIfAsked();

    std::string type_, keyword_, dataset_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
    long made_ = 0;
    long delivered_ = 0, holdAt_ = 0;
    std::string holdUntil_;
    struct TypeSchema {
        std::vector<std::pair<std::string, std::string>> attributes; // name, type name
        int geometry = 0;
    };
    std::vector<std::pair<std::string, TypeSchema>> schema_;
    size_t schemaNext_ = 0;
    bool schemaCollected_ = false;
    bool schemaEnded_ = false;
};

class Writer final : public IVKXWriter {
public:
    Writer(std::string type, std::string keyword)
        : type_(std::move(type)), keyword_(std::move(keyword)), keepsNothing_(type_ == "NULL")
    {
    }
    int open(const char* dataset, IVKXStringArray& params) override;
    int abort() override { return 0; }
    int close() override;
    int id() override { return kId; }
    int write(const IVKXFeature& feature) override;

private:
    void readDefinitions();
    std::string kindOf(const std::string& type, const std::string& name, const std::string& text) const;

    std::string type_, keyword_, dataset_;
    bool keepsNothing_;
    std::ofstream out_;
    long written_ = 0, failAt_ = 0;
    std::string reject_;
    std::string holdCloseUntil_; // HOLD_CLOSE_UNTIL: close waits for that file
    // feature type -> attribute name -> INT, DOUBLE or TEXT
    std::map<std::string, std::map<std::string, std::string>> kinds_;
};

} // namespace testformat

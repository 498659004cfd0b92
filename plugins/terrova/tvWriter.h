#pragma once
// The Terrova writer: writes features into spatial tables of one schema. Every setting comes from the
// mapping file: SERVER, USERID, PASSWORD, SCHEMA, WRITER_MODE (INSERT, UPDATE, REPLACE, DELETE), ON_ERROR (two
// of CONTINUE/ABORT and COMMIT/ROLLBACK), STRONG_TYPES, MI_COMPAT, and per table _DEF, _PRIMARY_KEY,
// _AUTO_PK, _SRID and _PRECISION lines. Failures return 707001 after a logged message.
//
// close writes the rows not yet written, commits and answers the outcome; the engine calls it only for
// a run that can succeed, and aborts the writer of any other. Under ON_ERROR ROLLBACK (the default) the
// whole run is one transaction, so a run that fails for any reason, is aborted or is killed leaves every
// table as it was; under ON_ERROR COMMIT rows are committed as they are written (every 100 rows, and
// a new table with its registration), and abort, or a close that fails, commits those written so far
// and counts them per table. CONTINUE goes on past a refused feature, ABORT ends the run there. REPLACE
// (and DELETE, the Output Settings box's word for it) deletes a table's rows just before its first new
// row, in the same transaction. Every table is locked for the run (tvdTableWrite::lock); a wait for
// another run's table is told in a WARN line.
//
// Every refused feature has a FATAL or ERROR line of its own (a type without a table is named once);
// a value rounded to its column's scale and a geometry left out of a written row are WARN lines (the
// first three of a kind for each table) and counts at the end.

#include "tvvkxFeature.h"
#include "tvvkxMessage.h"
#include "tvvkxTableOut.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class tvWriter : public IVKXWriter
{
public:
    static constexpr int failure = 707001;

    tvWriter(const char* typeName, const char* keyword);
    ~tvWriter() override;

    int open(const char* dataset, IVKXStringArray& params) override;
    int abort() override;
    int close() override;
    int id() override;
    int write(const IVKXFeature& feature) override;

private:
    struct TableSettings {
        std::vector<tvtString> keys;
        bool hasKeys = false;
        tvtString autoKey;
        bool hasAutoKey = false;
        tvvkxColumnSettings columns;
    };

    bool lookUp(const char* settingName, tvtString& value);
    tvtString key(const char* suffix) const;
    bool writerModes();
    bool errorPolicy();
    void typing();
    bool connectionSettings();
    bool tableDefinitions();
    bool perTableSettings(std::map<std::string, TableSettings>& settings);
    bool columnSetting(const std::vector<tvtString>& words, int code, std::map<std::string, TableSettings>& settings,
                       bool precision);
    int rowFailed();
    void keepWritten();
    // A WARN line of the writer's own (the library's messages know no warnings); false when the log
    // could not take it.
    bool warn(int code, const std::vector<tvtString>& arguments, int level = VKX_LOG_WARN);
    // Of a row not written only the vertices its geometry column merged, which may be why.
    void tell(const tvvkxTableOut& table, const std::vector<tvdRowNote>& notes, bool rowWritten);
    // The count of every kind of note of every table, at the end; false when the log refused a line.
    bool tellCounts();

    tvvkxFillTables tables;
    tvvkxFeature feature;
    tvvkxMessage message;
    tvtString server;
    tvtString typeName;
    tvtString keyword;
    tvtString schema;
    bool insertMode = true;
    bool replaceMode = false;
    bool updateMode = false;
    bool continueOnError = true;
    bool commitOnError = false;
    std::set<std::string> typesWithoutTable;
    std::map<std::pair<std::string, tvdRowNote::Kind>, std::int64_t> noteCounts;
};

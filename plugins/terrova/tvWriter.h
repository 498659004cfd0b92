#pragma once
// The Terrova writer: writes features into spatial tables of one schema. Every setting comes from the
// mapping file: SERVER, USERID, PASSWORD, SCHEMA, WRITER_MODE (INSERT, UPDATE, REPLACE), ON_ERROR (two
// of CONTINUE/ABORT and COMMIT/ROLLBACK), STRONG_TYPES, MI_COMPAT, and per table _DEF, _PRIMARY_KEY,
// _AUTO_PK, _SRID and _PRECISION lines. Failures return 707001 after a logged message.
//
// close commits and answers the commit's outcome; abort rolls back, or commits the rows written so far
// under ON_ERROR COMMIT. REPLACE deletes a table's rows just before its first new row, in the same
// transaction.

#include "tvvkxFeature.h"
#include "tvvkxMessage.h"
#include "tvvkxTableOut.h"

#include <map>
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
};

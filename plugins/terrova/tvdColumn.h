#pragma once
// One column of a table the plug-in reads or writes: its SQL name and attribute name, type codes, size
// and nullability; it binds its current value to a CLI statement and moves that value between a feature
// and the database. Failures answer false and go to `message`, which delegates to the table's message.
//
// The fields are read and set by the tables directly. `indicator` is the CLI length/indicator word bound
// with the value: the value's length, or -1 for NULL.

#include <cstdint>

#include "db2cli.h"
#include "tvtString.h"
#include "tvuMessage.h"

class tvuFeature;

class tvdColumn
{
public:
    // SQL names keep this many characters of the given name.
    static constexpr std::uint32_t sqlNameLength = 18;

    tvdColumn(std::int32_t cType, std::int32_t nativeType, std::int32_t sqlType);
    tvdColumn(const tvdColumn&) = delete;
    tvdColumn& operator=(const tvdColumn&) = delete;
    virtual ~tvdColumn() = default;

    virtual bool bindParameter(db2cli::SQLHSTMT statement, db2cli::SQLUSMALLINT number) = 0;
    virtual bool bindColumn(db2cli::SQLHSTMT statement, db2cli::SQLUSMALLINT number) = 0;
    // A missing attribute gives NULL.
    virtual bool fromFeature(tvuFeature& feature) = 0;
    // The value's type is the column class's own; a null pointer is NULL, refused with 250 when the
    // column is not nullable. In collect mode the value is appended to the collected values instead.
    virtual bool setValue(const void* value) = 0;
    virtual bool toFeature(tvuFeature& feature) = 0;
    // Copies the current value out; a null pointer fails with 51.
    virtual bool getValue(void* value) = 0;
    virtual bool takeCollectedValue() = 0;
    virtual void dropCollectedValue() = 0;
    // The column's CREATE TABLE definition: its name delimited, its type, " NOT NULL" when not nullable.
    virtual bool appendDefinition(tvtString& text) = 0;
    // Whether an existing column of the catalog type fits the column as defined.
    virtual bool acceptsType(const char* name, std::int32_t length, std::int16_t scale) = 0;
    // Adapts the column to the existing one where it can; answers whether it could.
    virtual bool adoptType(const tvtString& name, std::int32_t length, std::int16_t scale) = 0;
    // The bytes of the current value: `indicator` of them, none for NULL.
    virtual const void* valueData() const = 0;
    // Whether the database will round the current value to the column's scale (a decimal given more
    // digits than the column keeps).
    virtual bool valueIsRounded() const { return false; }

    // attributeName becomes the text; sqlName its first 18 characters, accents removed, upper case.
    void setName(const char* text);
    void setLength(std::int32_t n) { length = n; }
    void setScale(std::int32_t n) { scale = n; }
    void setNullable(bool flag) { nullable = flag; }
    void setDirectValues(bool flag) { directValues = flag; }
    void setNull() { indicator = db2cli::SQL_NULL_DATA; }
    bool isNull() const { return indicator == db2cli::SQL_NULL_DATA; }

    tvtString sqlName{"no_name"};
    tvtString attributeName{"no_name"};
    std::int32_t length = 0;
    std::int32_t scale = 0;
    bool nullable = true;
    bool directValues = true;
    db2cli::SQLLEN indicator = 0;
    tvuMessage message;
    std::int32_t cType;
    std::int32_t tvType;
    std::int32_t nativeType;
    std::int32_t sqlType;

protected:
    // The CLI diagnostics of a statement as the argument of a failure code; false.
    bool failWithDiagnostics(int code, db2cli::SQLHSTMT statement);
    // NULL for this column: true when nullable, else 250.
    bool storeNull();
    // " NOT NULL" when the column is not nullable.
    void appendNullability(tvtString& text) const;
};

// True when the text begins with the word (catalog names compared by their leading characters).
bool tvdStartsWith(const char* text, const char* word);

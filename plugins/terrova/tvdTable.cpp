/*
 * Builds and answers for the columns of a table, held in three lists: keys, values and geometries.
 * defineColumn looks the tv type up in a rule table, lets addColumn make one of four column kinds,
 * then corrects the length and type codes through lastColumn. The accessors at the end find a
 * column by list and index and answer a neutral value when there is none.
 */
#include "tvdTable.h"

#include "tvNumbers.h"
#include "tvdColumnFloat64.h"
#include "tvdColumnInt32.h"
#include "tvdColumnShape.h"
#include "tvdColumnString.h"
#include "tvtShape.h"

namespace
{

// What defineColumn makes of each tv type code: the class to make (by the code addColumn takes), and
// what it changes afterwards (0: nothing). Dates and times are held as their text, whose width is
// fixed: the catalog's length of such a column is its storage size, shorter than the text.
struct ColumnRule {
    std::int32_t tvType;
    std::int32_t made;
    // Replaces the type of the made column, so a bool is held as an Int32 column yet still reports
    // tvTypeBool.
    std::int32_t tvTypeAfter;
    std::int32_t sqlTypeAfter;
    // Added to the defined length: a decimal of length 9 becomes a text column of length 10.
    std::int32_t extraLength;
    // When not 0 it replaces the defined length altogether: a date defined with length 4 gets 10.
    std::int32_t textLength = 0;
};

constexpr ColumnRule columnRules[] = {
    {tvTypeBool, tvTypeInt32, tvTypeBool, 0, 0},
    {tvTypeInt32, tvTypeInt32, 0, 0, 0},
    {tvTypeFloat64, tvTypeFloat64, 0, 0, 0},
    {tvTypeDecimal, tvTypeString, tvTypeDecimal, 0, 1},
    {tvTypeString, tvTypeString, 0, 0, 0},
    {tvTypeVarchar, tvTypeString, 0, db2cli::SQL_VARCHAR, 0},
    {tvTypeLongVarchar, tvTypeString, 0, db2cli::SQL_LONGVARCHAR, 0},
    {tvTypeDate, tvTypeString, tvTypeDate, 0, 0, 10},       // 2001-02-03
    {tvTypeTime, tvTypeString, tvTypeTime, 0, 0, 8},        // 04.05.06
    {tvTypeTimestamp, tvTypeString, tvTypeTimestamp, 0, 0, 26}, // 2001-02-03-04.05.06.000007
    {tvTypeGeometry, tvTypeGeometry, tvTypeGeometry, 0, 0},
    {tvTypePoint, tvTypeGeometry, tvTypePoint, 0, 0},
    {tvTypeLineString, tvTypeGeometry, tvTypeLineString, 0, 0},
    {tvTypeCircularArc, tvTypeGeometry, tvTypeCircularArc, 0, 0},
    {tvTypeCircle, tvTypeGeometry, tvTypeCircle, 0, 0},
    {tvTypePolygon, tvTypeGeometry, tvTypePolygon, 0, 0},
};

const ColumnRule* ruleFor(std::int32_t tvType)
{
    for (const ColumnRule& rule : columnRules)
        if (rule.tvType == tvType)
            return &rule;
    return nullptr;
}

} // namespace

tvdTable::~tvdTable()
{
    destroyColumns();
}

tvdColumn* tvdTable::adopt(std::unique_ptr<tvdColumn> column, Columns& list)
{
    column->message.delegateTo(columnReports());
    // Taken before the move empties `column`. The pointer stays good when the list grows, since
    // only the unique_ptr moves, not the column itself.
    lastColumn = column.get();
    list.push_back(std::move(column));
    return lastColumn;
}

bool tvdTable::tellColumnFailure(tvuMessage& reports, tvtString sentence, std::int32_t fallback)
{
    // Code and text are both read before the reports are cleared. A sentence "A" with the report
    // "B" becomes "A: B", under the report's code or, if that is 0, the fallback. The answer is
    // false so that a caller can return it directly.
    const std::int32_t code = reports.code() != 0 ? reports.code() : fallback;
    sentence.append(": ").append(reports.text());
    reports.clear();
    message.setError(code, sentence);
    return false;
}

void tvdTable::addColumn(std::int32_t tvType, bool key)
{
    lastColumn = nullptr;
    std::unique_ptr<tvdColumn> column;
    if (tvType == tvTypeFloat64)
        column = std::make_unique<tvdColumnFloat64>();
    else if (tvType == tvTypeInt32)
        column = std::make_unique<tvdColumnInt32>();
    else if (tvType == tvTypeString)
        column = std::make_unique<tvdColumnString>();
    // Every code but the three above ends up as a typed geometry column, and `key` is then
    // ignored.
    if (column == nullptr) {
        addGeometryColumn(tvType, true);
        return;
    }
    if (key)
        column->setNullable(false);
    adopt(std::move(column), key ? keyColumns : valueColumns);
}

void tvdTable::addGeometryColumn(std::int32_t tvType, bool typed)
{
    tvdColumn* column = adopt(std::make_unique<tvdColumnShape>(typed, companionGeometry), geometryColumns);
    column->tvType = tvType;
    // A starting length only: defineColumn afterwards calls setLength with the length from the
    // definition.
    column->length = geometryLength;
}

void tvdTable::destroyColumns()
{
    valueColumns.clear();
    geometryColumns.clear();
    keyColumns.clear();
    // It would otherwise point at a column just deleted.
    lastColumn = nullptr;
}

bool tvdTable::setName(const tvtString& text)
{
    if (text.length() == 0) {
        message.setError(273, text.c_str());
        return false;
    }
    name = tvTrimRight(text);
    return true;
}

bool tvdTable::describe(db2cli::SQLHDBC, const tvtString&, const tvtString&)
{
    // This base version reads no catalog and sets no message.
    return false;
}

bool tvdTable::defineColumn(const tvtString& columnName, std::int32_t tvType, std::int32_t length,
                            std::int32_t scale, bool key, const char* catalogType)
{
    const ColumnRule* rule = ruleFor(tvType);
    if (rule == nullptr) {
        // A column read from the catalog has no definition to fit: its type is one the plug-in does not
        // read.
        constexpr std::int32_t typeNotRead = 48;
        // The catalog's own type name is preferred in the message; a definition has only its tv
        // type to name.
        const tvtString typeName = catalogType != nullptr ? tvtString(catalogType) : tvTypeName(tvType);
        message.setError(catalogType != nullptr ? typeNotRead : 275, columnName.c_str(), qualifiedName().c_str(),
                         typeName.c_str());
        return false;
    }
    // Geometry columns have a list of their own, so a geometry marked as key is filed there and
    // not among the keys.
    addColumn(rule->made, rule->made == tvTypeGeometry ? false : key);
    // addColumn returns nothing and hands its result over here. It is set for every rule, because
    // each `made` code is one that addColumn turns into a column.
    tvdColumn* column = lastColumn;
    column->setName(columnName.c_str());
    column->setLength(rule->textLength != 0 ? rule->textLength : length + rule->extraLength);
    column->setScale(scale);
    // Has to follow addColumn, as it overwrites what the new column was given.
    if (rule->tvTypeAfter != 0)
        column->tvType = rule->tvTypeAfter;
    if (rule->sqlTypeAfter != 0)
        column->sqlType = rule->sqlTypeAfter;
    return true;
}

bool tvdTable::defineColumns(const std::vector<tvtString>& names, const std::vector<std::int32_t>& types,
                             const std::vector<std::int32_t>& lengths, const std::vector<std::int32_t>& scales,
                             const std::vector<bool>& keys)
{
    const std::size_t count = names.size();
    // Checked before any column is made, so a short list leaves the table unchanged; surplus
    // entries in the other lists are ignored. A failure inside the loop is different: if the third
    // column is refused, the first two stay defined.
    if (types.size() < count || lengths.size() < count || scales.size() < count || keys.size() < count) {
        message.setError(52);
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!defineColumn(names[i], types[i], lengths[i], scales[i], keys[i]))
            return false;
    }
    return true;
}

void tvdTable::setDirectValues(bool flag)
{
    // Reaches only the columns that exist now; one added later is not told.
    for (Columns* list : {&valueColumns, &keyColumns, &geometryColumns})
        for (const auto& column : *list)
            column->setDirectValues(flag);
}

const tvdTable::Columns& tvdTable::columns(ColumnList list) const
{
    switch (list) {
    case keyList:
        return keyColumns;
    case valueList:
        return valueColumns;
    // Any value other than the key and value lists selects the geometries.
    default:
        return geometryColumns;
    }
}

tvdColumn* tvdTable::column(ColumnList list, std::int32_t index) const
{
    const Columns& chosen = columns(list);
    // With three columns, indexes 0 to 2 find one, while -1 and 3 answer null.
    if (index < 0 || static_cast<std::size_t>(index) >= chosen.size())
        return nullptr;
    return chosen[static_cast<std::size_t>(index)].get();
}

std::int32_t tvdTable::columnTvType(ColumnList list, std::int32_t index) const
{
    const tvdColumn* c = column(list, index);
    return c != nullptr ? c->tvType : 0;
}

std::int32_t tvdTable::columnNativeType(ColumnList list, std::int32_t index) const
{
    const tvdColumn* c = column(list, index);
    return c != nullptr ? c->nativeType : 0;
}

std::int32_t tvdTable::columnLength(ColumnList list, std::int32_t index) const
{
    const tvdColumn* c = column(list, index);
    return c != nullptr ? c->length : 0;
}

std::int32_t tvdTable::columnScale(ColumnList list, std::int32_t index) const
{
    const tvdColumn* c = column(list, index);
    // A 0 can be a real scale as well as a missing column; column() tells the two apart.
    return c != nullptr ? c->scale : 0;
}

tvtString tvdTable::columnSqlName(ColumnList list, std::int32_t index) const
{
    const tvdColumn* c = column(list, index);
    return c != nullptr ? c->sqlName : tvtString();
}

#include "tvvkxTableOut.h"

#include "tvdColumnShape.h"
#include "tvtShape.h"
#include "tvuFeature.h"
#include "tvvkxSettings.h"

namespace {

constexpr std::int32_t geometryLength = 209715200;

// Names that become one in the database.
constexpr int attributesClash = 14;
constexpr int geometryClash = 15;
constexpr int generatedKeyClash = 16;
constexpr int tablesClash = 17;
constexpr int colonInTableName = 20;
constexpr int tableOfTheSource = 43;

struct GeometryKind {
    const char* word;
    std::int32_t type;
};
// TV_GEOMETRY is a column of any shape (the spatial type GEOMETRY), for a source whose geometry is of
// several kinds: a column of one kind would lose every feature of the others.
constexpr GeometryKind geometryKinds[] = {
    {"TV_POINT", 32}, {"TV_POLYLINE", 52}, {"TV_POLYGON", 80}, {"TV_ELLIPSE", 68}, {"TV_ARC", 56}, {"TV_GEOMETRY", 16},
};

// What a type word makes: the column class (addColumn code), the tv type, the SQL type (0: the class
// default), a fixed length (0: none).
struct TypeWord {
    const char* word;
    std::int32_t columnClass;
    std::int32_t tvType;
    std::int32_t sqlType;
    std::int32_t length;
};
constexpr TypeWord typeWords[] = {
    {"INTEGER", 8, 8, 0, 0}, {"SMALLINT", 8, 6, 5, 0}, {"BOOLEAN", 8, 2, 5, 0},
    {"DOUBLE", 11, 11, 0, 0}, {"FLOAT", 11, 11, 0, 0}, {"DATE", 110, 110, 0, 9},
};

// An optional minus sign and digits, ended by any one character; the position moves past that character.
std::int32_t readNumber(const char* text, std::size_t& position)
{
    bool negative = false;
    if (text[position] == '-') {
        negative = true;
        ++position;
    }
    std::int64_t value = 0;
    while (text[position] >= '0' && text[position] <= '9') {
        value = value * 10 + (text[position] - '0');
        if (value > 0x7fffffff)
            value = 0x7fffffff;
        ++position;
    }
    if (text[position] != '\0')
        ++position;
    return static_cast<std::int32_t>(negative ? -value : value);
}

bool startsWith(const tvtString& text, const char* prefix)
{
    return text.substring(0, static_cast<int>(std::char_traits<char>::length(prefix))) == prefix;
}

} // namespace

void tvvkxTableOut::applyColumnSettings(tvvkxColumnSettings& settings, tvdColumn& geometryColumn)
{
    tvtString key(geometryColumn.attributeName);
    const tvvkxColumnSetting& setting = settings[key.toUpper().c_str()];
    static_cast<tvdColumnShape&>(geometryColumn).setSpatialReference(setting.srid, setting.precision);
}

bool tvvkxTableOut::refuseType(const tvtString& typeWord)
{
    destroyColumns();
    message.setError(151, typeWord.c_str());
    return false;
}

bool tvvkxTableOut::addAttribute(const tvtString& attribute, const tvtString& typeWord, bool key)
{
    tvtString upper(typeWord);
    upper.toUpper();
    for (const TypeWord& entry : typeWords)
        if (upper == entry.word) {
            addColumn(entry.columnClass, key);
            lastColumn->setName(attribute.c_str());
            lastColumn->tvType = entry.tvType;
            if (entry.sqlType)
                lastColumn->sqlType = entry.sqlType;
            if (entry.length)
                lastColumn->setLength(entry.length);
            return true;
        }
    const bool number = startsWith(upper, "NUMBER(");
    if (!number && !startsWith(upper, "CHAR("))
        return refuseType(upper);
    std::size_t position = number ? 7 : 5;
    const std::int32_t length = readNumber(upper.c_str(), position);
    const std::int32_t scale = number ? readNumber(upper.c_str(), position) : 0;
    if (length <= 0 || scale < 0)
        return refuseType(typeWord);
    addColumn(110, key);
    lastColumn->setName(attribute.c_str());
    lastColumn->setLength(length);
    if (number) {
        lastColumn->tvType = 13;
        lastColumn->sqlType = 3;
        lastColumn->setScale(scale);
    } else {
        // A text is kept as it came: a CHAR column would pad it with blanks that no reader can tell
        // from the text's own.
        lastColumn->tvType = tvTypeVarchar;
        lastColumn->sqlType = db2cli::SQL_VARCHAR;
    }
    return true;
}

// The columns come in key, value, geometry order: the one geometry column is always the second.
bool tvvkxTableOut::reportClash(const tvdColumn& first, const tvdColumn& second)
{
    const tvtString& sqlName = first.sqlName;
    if (!geometryColumns.empty() && &second == geometryColumns.back().get())
        message.setError(geometryClash, name.c_str(), first.attributeName.c_str(), sqlName.c_str());
    else if (&first == generatedKey() || &second == generatedKey())
        message.setError(generatedKeyClash, (&first == generatedKey() ? second : first).attributeName.c_str(),
                         name.c_str(), sqlName.c_str());
    else
        message.setError(attributesClash, first.attributeName.c_str(), second.attributeName.c_str(), name.c_str(),
                         sqlName.c_str());
    return false;
}

bool tvvkxTableOut::checkColumnNames()
{
    std::vector<const tvdColumn*> all;
    for (const auto* columns : {&keyColumns, &valueColumns, &geometryColumns})
        for (const auto& column : *columns)
            all.push_back(column.get());
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (all[i]->sqlName == all[j]->sqlName)
                return reportClash(*all[i], *all[j]);
    return true;
}

bool tvvkxTableOut::parseDefinition(const std::vector<tvtString>& words, tvvkxColumnSettings& settings,
                                    const std::vector<tvtString>* keys)
{
    setName(words.at(1));
    if (words.size() <= 3)
        return true;
    std::size_t first = 2;
    tvtString third(words[2]);
    if (third.toUpper() == "TV_GEOMETRY") {
        first = 4;
        tvtString kind(words[3]);
        kind.toUpper();
        if (kind != "TV_NONE") {
            std::int32_t type = 0;
            for (const GeometryKind& entry : geometryKinds)
                if (kind == entry.word)
                    type = entry.type;
            if (type == 0) {
                message.setError(151, kind.c_str());
                return false;
            }
            addGeometryColumn(16, true);
            lastColumn->tvType = type;
            lastColumn->setLength(geometryLength);
            lastColumn->setName(words[1].c_str());
            applyColumnSettings(settings, *lastColumn);
        }
    }
    for (std::size_t i = first; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) {
            destroyColumns();
            message.setError(12, words[i].c_str(), name.c_str());
            return false;
        }
        bool key = false;
        if (keys)
            for (const tvtString& keyName : *keys)
                key = key || keyName == words[i];
        if (!addAttribute(words[i], words[i + 1], key))
            return false;
    }
    return true;
}

void tvvkxFillTables::createTable(const tvtString& tableName)
{
    file(tableName, std::make_unique<tvvkxTableOut>());
}

bool tvvkxFillTables::defineTable(const tvtString& schema, const std::vector<tvtString>& words,
                                  tvvkxColumnSettings& settings, const std::vector<tvtString>* keys,
                                  const tvtString* autoKey)
{
    if (!handle()) {
        message.setError(201);
        return false;
    }
    tvtString tableName(words.at(1));
    // A table list (TABLES) separates its names with ":": such a table could be written but never read.
    if (tableName.find(':') >= 0) {
        message.setError(colonInTableName, tableName.c_str());
        return false;
    }
    createTable(tableName.toUpper());
    tvvkxTableOut& table = *newestTable();
    table.setSchema(schema);
    table.setStrictGeometry(strictGeometry);
    if (mode == Mode::update)
        table.setDeleteMark();
    if (!table.parseDefinition(words, settings, keys) || !checkTableName(table) || !checkNotRead(table))
        return false;
    if (autoKey)
        table.useAutoKey(*autoKey);
    else if (!table.geometryColumns.empty() &&
             !(keys && table.keyColumns.size() == 1 && table.keyColumns.front()->tvType == 8))
        table.useAutoKey("GEOM_ID");
    if (!table.checkColumnNames())
        return false;
    table.setConnectionHandle(handle());
    if (!table.checkTable())
        return false;
    // The rows of an existing table go when its first row comes, in the same transaction.
    if (mode == Mode::replace)
        table.queueDelete();
    return true;
}

// Two definitions whose table names differ only past the 18th character (or in case or accents) would
// both create, or both write, the one table.
bool tvvkxFillTables::checkTableName(const tvvkxTableOut& table)
{
    for (const auto& [filedName, other] : tables)
        if (other.get() != &table && other->sqlTableName() == table.sqlTableName()) {
            message.setError(tablesClash, other->name.c_str(), table.name.c_str(), table.sqlTableName().c_str());
            return false;
        }
    return true;
}

// A table the run reads (through a reader of this plug-in, open in this process) is refused before
// anything is written into it: emptied or written while it is read, it would lose its rows.
bool tvvkxFillTables::checkNotRead(const tvvkxTableOut& table)
{
    const tvvkxSourceTable* read = tvvkxTableBeingRead(dataSource(), table.schema(), table.sqlTableName());
    if (read == nullptr)
        return true;
    message.setError(tableOfTheSource, table.qualifiedName().c_str(), read->shownName.c_str(),
                     dataSource().c_str());
    return false;
}

tvvkxTableOut* tvvkxFillTables::tableForFeature(tvuFeature& feature) const
{
    tvtString type;
    feature.getFeatureType(type);
    return static_cast<tvvkxTableOut*>(findTable(type.toUpper()));
}

#include "relscout.h"

#include "CliSession.h"
#include "ListFile.h"
#include "tvdCatalog.h"
#include "tvdColumn.h"
#include "tvdIdentifier.h"

#include <cstring>
#include <map>

using namespace db2cli;

namespace relscout {
namespace {

// Every column of the schema, in table and column order: what the reader would find of each table.
const char* const columnQuery = "SELECT TABNAME, COLNAME, TYPESCHEMA, TYPENAME FROM SYSCAT.COLUMNS "
                                "WHERE TABSCHEMA = ? ORDER BY TABNAME, COLNO";
constexpr SQLLEN nameSize = 129; // DB2 names hold up to 128 characters
constexpr SQLLEN typeSchemaSize = 9;
constexpr SQLLEN typeNameSize = 33;

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string text(const char* buffer, SQLLEN size, SQLLEN indicator)
{
    if (indicator == SQL_NULL_DATA)
        return {};
    std::string value(buffer, strnlen(buffer, static_cast<std::size_t>(size - 1)));
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

// Whether the reader describes and selects the column: a type it makes a column of, and a name that is
// already its SQL name.
bool readableColumn(const std::string& column, const std::string& typeSchema, const std::string& typeName)
{
    const std::int32_t code = tvdCatalog::typeCode(tvtString(typeSchema.c_str()), tvtString(typeName.c_str()));
    const tvtString name(column.c_str());
    return code != 0 && tvdSqlName(name, tvdColumn::sqlNameLength) == name;
}

// The reader takes the names of its table list upper-cased, split at ":".
bool listable(const std::string& name)
{
    return !name.empty() && name == upper(name) && name.find(':') == std::string::npos;
}

bool listTables(ownerscout::CliSession& session, const std::vector<std::string>& args, std::ostream& out,
                std::vector<std::string>& names)
{
    if (!session.open() || !session.connect(args[0], args[1], args[2]))
        return false;
    const SQLHSTMT statement = session.statement();
    // The schema as the reader and the writer name it: trimmed, its first 8 characters, upper case.
    std::string schema = tvdSqlName(tvtString(args[3].c_str()).trimRight(), 8).c_str();
    SQLLEN schemaIndicator = SQL_NTS;
    char table[nameSize] = {}, column[nameSize] = {}, typeSchema[typeSchemaSize] = {}, typeName[typeNameSize] = {};
    SQLLEN indicators[4] = {};
    if (SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, schema.size() + 1, 0, schema.data(),
                         0, &schemaIndicator) != SQL_SUCCESS ||
        SQLBindCol(statement, 1, SQL_C_CHAR, table, nameSize, &indicators[0]) != SQL_SUCCESS ||
        SQLBindCol(statement, 2, SQL_C_CHAR, column, nameSize, &indicators[1]) != SQL_SUCCESS ||
        SQLBindCol(statement, 3, SQL_C_CHAR, typeSchema, typeSchemaSize, &indicators[2]) != SQL_SUCCESS ||
        SQLBindCol(statement, 4, SQL_C_CHAR, typeName, typeNameSize, &indicators[3]) != SQL_SUCCESS) {
        listers::say(out, "CLI driver error");
        return false;
    }
    if (SQLExecDirect(statement, reinterpret_cast<const SQLCHAR*>(columnQuery), SQL_NTS) != SQL_SUCCESS) {
        listers::say(out, "SQL error");
        return false;
    }
    std::map<std::string, bool> readable; // by table: whether every column is
    std::vector<std::string> order;
    for (SQLRETURN fetched; (fetched = SQLFetch(statement)) != SQL_NO_DATA;) {
        // A name cut to fit the buffer (success with information) would be another table's.
        if (fetched != SQL_SUCCESS) {
            listers::say(out, "SQL error");
            return false;
        }
        const std::string tableName = text(table, nameSize, indicators[0]);
        const auto [entry, added] = readable.try_emplace(tableName, true);
        if (added)
            order.push_back(tableName);
        entry->second = entry->second && readableColumn(text(column, nameSize, indicators[1]),
                                                        text(typeSchema, typeSchemaSize, indicators[2]),
                                                        text(typeName, typeNameSize, indicators[3]));
    }
    for (const std::string& name : order)
        if (readable[name] && listable(name))
            names.push_back(name);
    return true;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream&)
{
    if (args.size() != 5) {
        listers::say(out, "Bad arguments");
        return 1;
    }
    std::vector<std::string> names;
    {
        ownerscout::CliSession session(out);
        if (!listTables(session, args, out, names))
            return 1;
    }
    listers::ListFile file;
    if (!file.open(args[4])) {
        listers::say(out, listers::outputFileError(args[4]));
        return 1;
    }
    for (const std::string& name : names)
        if (!file.writeLine(name))
            break;
    if (!file.close()) {
        listers::say(out, listers::outputFileError(args[4]));
        return 1;
    }
    return 0;
}

} // namespace relscout

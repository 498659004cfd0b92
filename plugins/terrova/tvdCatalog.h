#pragma once
// Plain questions to the database catalog and to the spatial extension's metadata, over one CLI
// connection that the caller owns: does a schema, table or column exist, which names are there, how
// are a table's columns typed, which geometry columns are registered. Each operation runs one
// statement of its own and frees it again; names from the caller always travel as parameter values
// (or, where a statement needs them as identifiers, delimited). On false, `code` and `text` hold the
// failure (library message codes: 200 CLI error with the diagnostics, 201 no connection, 212 no
// statement handle, 220, 222, 262, 272, 273, 274, 111, 112).
//
// The existence tests compare names exactly: a catalog search pattern's "_" and "%" match nothing
// but themselves, and a failed fetch is an error (200), never "found".

#include "db2cli.h"
#include "tvtString.h"
#include "tvuMessage.h"

#include <cstdint>
#include <vector>

class tvdCatalog
{
public:
    using Names = std::vector<tvtString>;
    using Numbers = std::vector<std::int32_t>;

    tvdCatalog() = default;
    explicit tvdCatalog(db2cli::SQLHDBC handle) : connection(handle) {}

    // A null handle also empties the stored names.
    void setConnection(db2cli::SQLHDBC handle);
    // Stores the names upper-cased; null counts as empty.
    void setNames(const char* catalogName, const char* schemaName, const char* tableName);

    bool uniqueName(tvtString& name);
    bool schemaExists(const char* catalogName, const char* schemaName);
    bool tableExists(const char* catalogName, const char* schemaName, const char* tableName);
    bool columnExists(const char* catalogName, const char* schemaName, const char* tableName,
                      const char* columnName);
    bool columnExists(const char* columnName);
    bool dataSources(Names* names);
    bool databaseName(tvtString& name);
    bool schemaNames(const char* catalogName, Names* names);
    bool tableNames(const char* catalogName, const char* schemaName, Names* names);
    bool primaryKeyColumns(Names* names);

    // The spatial metadata, on the stored schema and table.
    // `typeNames`, where given, receives the catalog's type name of each column (with `types`).
    bool describeColumns(const char* columnName, Names* names, Numbers* types, Numbers* lengths,
                         Numbers* scales, Names* typeNames = nullptr);
    bool columnType(const char* columnName, std::int32_t& type);
    bool geometricColumns(Names* names, Numbers* types);
    bool registeredGeometricColumns(Names* names, Numbers* types);
    bool unregisteredGeometricColumns(Names* names, Numbers* types);
    bool geometryTableNames(const char* catalogName, const char* schemaName, Names* names);
    bool geometryColumnNames(Names* names);
    std::int32_t maxBlobLength(const char* columnName);
    bool indexFileName(const char* columnName, tvtString& name);
    bool isRegistered(const char* columnName);
    bool idColumn(tvtString& name);

    // The last failure on the message: CLI failures (200, 222) under their code with the CLI's text,
    // the others, whose text is a sentence of its own, as that sentence.
    void report(tvuMessage& message) const;

    // The library type code of a catalog type (schema and name without trailing blanks).
    static std::int32_t typeCode(const tvtString& typeSchema, const tvtString& typeName);

    db2cli::SQLHDBC connection = nullptr;
    tvtString catalog;
    tvtString schema;
    tvtString table;
    tvtString text;
    std::int32_t code = 0;

private:
    enum class Registration { any, registered, unregistered };
    bool geometricColumnFamily(Registration which, Names* names, Numbers* types);
    bool fail(std::int32_t failure, const tvtString& failureText);
    tvtString tableText() const;
};

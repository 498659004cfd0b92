#pragma once
// What a data source that is not DB2 needs of the statements written for DB2: the clauses only DB2
// knows are taken out. Only CREATE TABLE carries any (the large-object options COMPACT, NOT COMPACT,
// LOGGED and NOT LOGGED of a column); text inside quotes, delimited names among it, is never touched.
// The one DB2-only statement, SET CURRENT LOCK TIMEOUT (NOT WAIT, WAIT, NULL or seconds), becomes the
// other database's lock_timeout setting.
#include <string>

namespace db2cli {

// True for the DBMS names a DB2 server reports ("DB2/LINUXX8664", "DB2/NT", ...).
bool isDb2(const std::string& dbmsName);

// The statement without its DB2-only clauses (the lock-timeout register as the other database's
// setting); any other statement unchanged.
std::string withoutDb2Clauses(const std::string& sql);

} // namespace db2cli

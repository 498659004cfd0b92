#pragma once
// relscout: lists the tables of one schema of a DB2 database that the Terrova reader can read, one name
// a line, into the file named last: tables whose every column is of a type the reader takes (spatial or
// not: a table of attributes alone is read too) and named as the reader selects it (upper case, at most
// 18 characters), and a name the reader's table list can hold (upper case, no ":"). Arguments: server (a data source), user, password,
// schema, file. Messages go to standard output. The names are written only once all of them are known:
// a failure writes nothing (the file stays as it was) and exits with status 1; success exits with 0.
#include <ostream>
#include <string>
#include <vector>

namespace relscout {

// `args` are the arguments after the program path; `out` is standard output.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace relscout

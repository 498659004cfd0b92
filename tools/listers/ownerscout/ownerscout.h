#pragma once
// ownerscout: lists the schemas of a DB2 database, one name (at most 18 characters) a line, into the
// file named last. Arguments: server (a data source), user, password, file. Messages go to standard
// output; exit status 0 on success, 1 on any failure.
#include <ostream>
#include <string>
#include <vector>

namespace ownerscout {

// `args` are the arguments after the program path; `out` is standard output.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace ownerscout

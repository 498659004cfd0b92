#pragma once
// dsnscout: lists the data sources the CLI knows, one name (at most 32 characters) a line, into the
// file named by its one argument. Messages go to standard output; exit status 0 on success, 1 on any
// failure.
#include <ostream>
#include <string>
#include <vector>

namespace dsnscout {

// `args` are the arguments after the program path; `out` is standard output.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace dsnscout

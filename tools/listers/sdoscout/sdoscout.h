#pragma once
// sdoscout: lists the connecting user's own tables that have spatial metadata, one name a line, into
// a file or ("-") onto standard output. Arguments: service, user name, password, file name; more are
// ignored. Exit status 0 on success, 1 on any failure.
#include <ostream>
#include <string>
#include <vector>

namespace sdoscout {

// `args` are the arguments after the program path; `out` is standard output, `err` standard error.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace sdoscout

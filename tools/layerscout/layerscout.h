#pragma once
// layerscout: lists the tables that a user may read (or write) on an SDE 3.0 server into a file,
// one upper-case OWNER.TABLE a line, leaving out side tables and names without an owner.
//   layerscout server instance database user password READ|WRITE outputfile
// Every message goes to the error stream; the exit status is 0 when the list was written, else 1.

#include <ostream>
#include <string>
#include <vector>

namespace layerscout
{

// args holds the program path and the arguments, as main receives them.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace layerscout

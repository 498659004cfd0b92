#pragma once
// The list loop the DB2 listers share: open the output file, write each name a CLI listing call
// hands out while it answers 0 or 1, close the file. The output file is named in a message when it
// cannot be opened, written or closed.
#include "db2cli.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace listers {

// Makes the next call of the listing; leaves the name, or nothing for a NULL one, in `name`.
using NextName = std::function<db2cli::SQLRETURN(std::optional<std::string>& name)>;

// The exit status: 0 when the list ended with "no data", 1 when it ended on an error or the output
// failed. The names written before a failure stay in the file.
int writeCliList(const std::string& path, std::ostream& out, const NextName& next);

} // namespace listers

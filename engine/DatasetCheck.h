#pragma once
// Whether a dataset may be handed to a format's reader. A file format's reader is given a regular
// file (each of its numbered volumes, for a format that reads them; a folder, for a format that reads
// folders): a device would never end or flood the log with garbage, and opening a FIFO would block
// the run for good. A dataset that does not exist is left to the reader, which says so in its own
// words; a database's dataset is no file and is not looked at. Nothing here opens the dataset.

#include <string>

namespace vkxengine {

struct FormatEntry;

// False, with a message in error naming the format, the dataset and what it is, when the format's
// reader must not be handed the dataset. Without a format nothing is known and nothing refused.
bool readerMayOpen(const FormatEntry* format, const std::string& dataset, std::string& error);

} // namespace vkxengine

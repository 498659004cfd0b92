#pragma once
// From INTERLIS into INTERLIS a generated mapping file names the source's own model in the writer's
// "_ORIGINAL_MODEL" line, so that the destination keeps the source's model, topics, tables, attribute
// names, ranges and identifiers instead of a model generated from the definitions. The writer checks
// every definition against that model when it opens; where the model holds what the writer cannot
// write for the source's feature types (an AREA, or the parts a reader set to split delivers apart),
// the writer is left to generate a model of its own, as for any other source, and the log says why.
//
// Whether the writer takes the model is asked of the writer itself: it is opened on the definitions
// with a destination in a private temporary folder, and aborted; nothing of it stays. It is asked while
// the source's reader is still open: the plug-in shares one parse of a model among the readers and
// writers that read it, so the model is not parsed again for the question.

#include "Text.h"

#include <string>
#include <vector>

namespace vkxengine {

class EngineContext;
struct FormatEntry;

// The INTERLIS model of a transfer file: the file's name with the extension ".ili", in the case of
// the transfer file's extension where that file exists, as its reader finds it.
std::string interlisModelOf(const std::string& transferFile);

// Whether the destination is to keep the source's model: INTERLIS into INTERLIS, from a file.
bool keepsSourceModel(const FormatEntry& source, const FormatEntry& dest);

// The "_ORIGINAL_MODEL" line for the definitions (the generated lines that are no comments), or ""
// with the writer's reason in why when the writer does not take the model for them.
std::string sourceModelLine(EngineContext& context, const FormatEntry& dest, const std::string& writerKeyword,
                            const std::string& model, const std::vector<Words>& definitions, std::string& why);

} // namespace vkxengine

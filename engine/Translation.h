#pragma once
// Translation mode: the parameter file names the mapping file, the mapping file names the reader and
// the writer (READER_TYPE, WRITER_TYPE, optional READER_KEYWORD and WRITER_KEYWORD, the datasets on
// the "<keyword>_DATASET" lines). The reader is asked for its schema until the end flag, then for its
// features, each of which goes to the writer as Delivery.h says: renamed by the mapping file's renaming
// lines, without what its destination type cannot hold.

#include "InputMacros.h"

#include <string>
#include <vector>

namespace vkxengine {

class EngineContext;

struct TranslationResult {
    bool ok = false;
    bool written = false;        // the writer's close made the destination what the run wrote
    bool logFailureTold = false; // a FATAL line named the log file's failure
    long features = 0;
    double seconds = 0;
    std::vector<std::string> losses; // statistics lines of what the destination could not hold
};

// Given macros (InputMacros.h) stand after the parameter file's MACRO lines.
TranslationResult runTranslation(EngineContext& context, const std::string& parameterFile,
                                 const std::vector<InputMacro>& given = {});

} // namespace vkxengine

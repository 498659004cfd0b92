#pragma once
// Generation mode: reads the schema of a source dataset through its reader and writes a mapping file
// that translates it to the destination format: READER_TYPE, WRITER_TYPE and their keywords, the two
// dataset lines over $(SourceDataset) and $(DestDataset) with DEFAULT_MACRO lines for both, each
// "--Source_X" / "--Dest_X" setting as the reader's / writer's keyword line "<keyword>_X", the
// identifiers as "<keyword>_IDs", and one "_DEF" line per schema feature in the destination's form.
// The mapping file appears, complete, only when generation succeeds (private to its owner, since
// settings may hold a password).

#include "InputMacros.h"

#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

class EngineContext;

struct GenerationResult {
    bool ok = false;
    int featureTypes = 0;
};

// Given macros (InputMacros.h) are settings after the line's own, as "--name" options.
GenerationResult runGeneration(EngineContext& context, std::string_view generateLine,
                               const std::vector<InputMacro>& given = {});

} // namespace vkxengine

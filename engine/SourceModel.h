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

#include <memory>
#include <string>
#include <vector>

namespace vkxengine {

class CoordTransform;
class EngineContext;
class EngineMappingFile;
struct FormatEntry;

// A private temporary folder that goes with everything in it; its path is "" when none could be made.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The INTERLIS model of a transfer file: the file's name with the extension ".ili", in the case of
// the transfer file's extension where that file exists, as its reader finds it.
std::string interlisModelOf(const std::string& transferFile);

// Whether the destination is to keep the source's model: INTERLIS into INTERLIS, from a file.
bool keepsSourceModel(const FormatEntry& source, const FormatEntry& dest);

// The "_ORIGINAL_MODEL" line for the definitions (the generated lines that are no comments), or ""
// with the writer's reason in why when the writer does not take the model for them.
std::string sourceModelLine(EngineContext& context, const FormatEntry& dest, const std::string& writerKeyword,
                            const std::string& model, const std::vector<Words>& definitions, std::string& why);

// A run that transforms coordinates into another system while the writer keeps the source's model
// (its "_ORIGINAL_MODEL" is the model beside the source's transfer file) would write them against the
// coordinate domains of the source's system, which they have left. The writer is handed instead a copy
// of the model, private to the run, in which every coordinate domain (COORD2, COORD3) is the box the
// source's domain spans in the destination's system, its edges transformed as the areas of use are,
// rounded outward to the decimals of its bounds; where the unit changes between metres and degrees, to
// the decimals that hold a millimetre in the new one (3 in metres, 9 in degrees), as a generated
// model's. Bounds of heights stay, as heights do. A domain the transformation gives no box for stays
// as it is: a coordinate outside it then ends the run in the writer. Nothing else of the model changes.
class KeptModelInSystem {
public:
    // Nothing is done where the run keeps no source model or moves no coordinate. False, with the
    // error, when the model cannot be read or its copy cannot be written.
    bool prepare(EngineContext& context, const FormatEntry& source, const std::string& sourceDataset,
                 const FormatEntry& dest, const std::string& writerKeyword, EngineMappingFile& mapping,
                 CoordTransform& coordinates, std::string& error);
    // What became of each domain, for the log.
    const std::vector<std::string>& said() const { return said_; }

private:
    std::unique_ptr<ScratchFolder> folder_;
    std::vector<std::string> said_;
};

} // namespace vkxengine

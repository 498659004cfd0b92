/*
 * Turns the engine's features into SICAD output by way of a formatter, and tells the log what the
 * output could not hold. Opening reads the settings from the mapping file, hands the layouts and
 * value lines to the formatter and creates the output last; opened_ then lets writing and closing
 * through. Each feature is checked for a layout, counted if it loses heights, and passed on
 * through one reused feature wrapper. Closing reports the heights lost before it finishes the
 * output, while aborting discards the output.
 */
#include "SICADWriter.h"

#include <cmath>
#include <strings.h>

#include "SICADGuard.h"
#include "SICADMessages.h"
#include "SICADReader.h"

// The order of the members in the class matters here: messages_ is built before formatter_, which
// takes it, and attributeNames_ before feature_. The lambda sends the formatter's notes to warn,
// which also does the counting that closeOutput relies on.
SICADWriter::SICADWriter(IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager* coordSys,
                         const char* typeName, const char* keyword)
    : log_(log), mapping_(mapping), coordSys_(coordSys), typeName_(typeName), keyword_(keyword),
      messages_(log, sicadWriterBase, sicadWriterFreeText),
      formatter_(messages_, [this](int note, const std::vector<std::string>& arguments) { warn(note, arguments); }),
      attributeNames_{"sicad_R", "sicad_R", "SICAD_ROT", "start_angle", "sicad_W"}, feature_(attributeNames_)
{
}

// What the output cannot hold goes to the log as a warning, so that a translation that loses data says so.
void SICADWriter::warn(int note, const std::vector<std::string>& arguments)
{
    // Counted before the log is looked at, so the number is right without a log too.
    if (note == sicadNoteVolumeRemoved)
        ++volumesRemoved_;
    if (!log_)
        return;
    tvvkxStringArray list;
    for (const std::string& argument : arguments)
        list.append(argument.c_str());
    log_->logMessage(sicadWriterBase + note, list, VKX_LOG_WARN);
}

std::vector<std::vector<std::string>> SICADWriter::mappingLines(const std::string& first) const
{
    std::vector<std::vector<std::string>> lines;
    if (!mapping_)
        return lines;
    tvvkxStringArray words;
    mapping_->startScan();
    while (mapping_->nextLine(words)) {
        if (words.entries() >= 1 && first == words.elementAt(0)) {
            std::vector<std::string>& line = lines.emplace_back();
            for (int i = 0; i < words.entries(); ++i)
                line.emplace_back(words.elementAt(i));
        }
        words.clear();
    }
    return lines;
}

// The engine reads the writer's standard output as tagged log lines: what the debug mode tells goes
// to the log.
void SICADWriter::debugLine(const std::string& text)
{
    if (!log_)
        return;
    tvvkxStringArray list;
    list.append(text.c_str());
    log_->logMessage(sicadWriterBase + sicadWriterFreeText, list, VKX_LOG_INFORM);
}

// Uses mapping_ unchecked, as openOutput has already returned when it is null. A status other than
// 0 ends the opening before any definition is read or the output is created.
int SICADWriter::printDebug(const char* dataset, IVKXStringArray& params)
{
    debugLine(std::string("NULL Writer was opened with dataset `") + (dataset ? dataset : "") + "'");
    debugLine("Additional Parameters were: ");
    for (int i = 0; i < params.entries(); ++i)
        debugLine(std::string("    `") + params.elementAt(i) + "'");
    tvvkxString csys;
    // The line under the keyword is asked first and the one under the type name only when that is
    // missing; with neither there is nothing more to tell, which is no error.
    if (!mapping_->fetchValue((std::string(keyword_.c_str()) + "_CSYS").c_str(), csys) &&
        !mapping_->fetchValue((std::string(typeName_.c_str()) + "_CSYS").c_str(), csys))
        return 0;
    debugLine(std::string("Retrieved a csys -- it is `") + csys.c_str() + "'");
    tvvkxStringArray list;
    if (const int status = coordSys_ ? coordSys_->fetchParameters(csys.c_str(), list) : 1; status != 0)
        return status;
    for (int i = 0; i < list.entries(); ++i)
        debugLine("parameter # " + std::to_string(i) + " is `" + list.elementAt(i) + "'");
    return 0;
}

int SICADWriter::open(const char* dataset, IVKXStringArray& params)
{
    return sicadGuarded(sicadDefinitionRefused, [&] { return openOutput(dataset, params); });
}

int SICADWriter::openOutput(const char* dataset, IVKXStringArray& params)
{
    messages_.setNote(1, sicadBanner());
    if (!mapping_)
        return sicadDefinitionRefused;
    const std::string keyword = keyword_.c_str();
    debug_ = mapping_->fetchFlag((keyword + "_DEBUG").c_str()) ||
             mapping_->fetchFlag((std::string(typeName_.c_str()) + "_DEBUG").c_str());
    if (debug_)
        if (const int status = printDebug(dataset, params); status != 0)
            return status;
    // One "yes" in any letter case is enough: a later line with another word does not take it
    // back, unlike the dataset, where the last line decides.
    for (const auto& line : mappingLines(keyword + "_SPAR_FORMAT")) {
        const std::string value = line.size() > 1 ? line[1] : "";
        if (strcasecmp(value.c_str(), "yes") == 0)
            sparFormat_ = true;
        messages_.setNote(sicadNoteSparFormat, value.c_str());
    }
    // Only the last line counts, even when it is incomplete: a line with a name followed by one
    // without a second word gives an empty output name, and opening is refused.
    const auto datasetLines = mappingLines(keyword + "_DATASET");
    const std::string output = datasetLines.empty() || datasetLines.back().size() < 2 ? "" : datasetLines.back()[1];
    if (output.empty()) {
        messages_.setError(sicadNoteNoDataset, (keyword + "_DATASET").c_str());
        return sicadWriterBase + sicadNoteNoDataset;
    }
    // The definitions are checked before the output is touched: a refused line leaves an existing
    // file as it was.
    const auto definitions = mappingLines(keyword + "_DEF");
    for (const auto& line : definitions)
        if (!formatter_.addDefinition(line))
            return sicadDefinitionRefused;
    messages_.setNote(sicadNoteDefinitionCount, std::to_string(definitions.size()).c_str());
    for (const auto& line : mappingLines("SICAD"))
        if (!formatter_.addMapping(line))
            return sicadDefinitionRefused;
    messages_.setNote(sicadNoteOutputName, output.c_str());
    if (!formatter_.openOutput(output))
        return sicadWriterBase + sicadNoteCannotCreate;
    // Set after every step has succeeded, so that after a failed open write answers an error and
    // close leaves the formatter alone.
    opened_ = true;
    return 0;
}

int SICADWriter::write(const IVKXFeature& feature)
{
    return sicadGuarded(sicadWriterBase + sicadNoteWriteFailed, [&] { return writeFeature(feature); });
}

int SICADWriter::writeFeature(const IVKXFeature& feature)
{
    // Logging comes on top of writing: the feature still goes through the checks below and on to
    // the formatter. It is logged even when the output is not open.
    if (debug_) {
        tvvkxString type;
        feature.getFeatureType(type);
        debugLine(std::string("We were given a feature with feature type `") + type.c_str() +
                  "' and all we did was just log it");
        feature_.attachForReading(feature);
        messages_.logFeature(feature_);
    }
    if (!opened_)
        return sicadWriterBase + sicadNoteWriteFailed;
    // A type without its layouts would lose every value but its geometry: the feature is refused, as
    // the mapping file must be mended.
    tvvkxString type;
    feature.getFeatureType(type);
    if (!formatter_.defines(type.c_str())) {
        messages_.setError(sicadNoteNoDefinition, type.c_str(),
                           (std::string(keyword_.c_str()) + "_DEF").c_str());
        return sicadWriterBase + sicadNoteNoDefinition;
    }
    // Must come before the formatter gets the feature, as the warning names the element about to
    // be written as elementNumber() + 1.
    countHeights(feature);
    feature_.attachForReading(feature);
    return formatter_.write(feature_) ? 0 : sicadWriterBase + sicadNoteWriteFailed;
}

// SICAD sequential data holds no heights: a feature that has any loses them, which is told for the
// first few features of each type and counted for all of them.
void SICADWriter::countHeights(const IVKXFeature& feature)
{
    if (feature.getDimension() != 3)
        return;
    bool heights = false;
    double x = 0.0, y = 0.0, z = 0.0;
    // Stops at the first real height. A height of 0 or NaN, or a coordinate that cannot be
    // fetched, does not count as a loss.
    for (int i = 0, n = feature.numCoords(); i < n && !heights; ++i)
        heights = feature.getCoordinate(i, x, y, z) && z != 0.0 && !std::isnan(z);
    if (!heights)
        return;
    tvvkxString type;
    feature.getFeatureType(type);
    // A type seen for the first time starts at 0. With a limit of 3, the first three features of a
    // type are warned of, the third with the remark that the rest are only counted; the fourth
    // just raises the count.
    const long count = ++heightsLost_[type.c_str()];
    if (count <= kHeightsToldPerType)
        warn(sicadNoteHeightsLost,
             {std::to_string(formatter_.elementNumber() + 1), type.c_str(),
              count == kHeightsToldPerType ? " (further features of this type are only counted)" : ""});
}

// The statistics of what was left out, at the end of the run.
void SICADWriter::reportHeights()
{
    if (heightsLost_.empty() || !log_)
        return;
    long total = 0;
    for (const auto& [type, count] : heightsLost_)
        total += count;
    const auto statistic = [&](int note, std::initializer_list<std::string> arguments) {
        tvvkxStringArray list;
        for (const std::string& argument : arguments)
            list.append(argument.c_str());
        log_->logMessage(sicadWriterBase + note, list, VKX_LOG_STATISTICS);
    };
    // Four features of type A and two of type B give a total of 6, then a line for each type in
    // the map's sorted order.
    statistic(sicadNoteHeightsTotal, {std::to_string(total)});
    for (const auto& [type, count] : heightsLost_)
        statistic(sicadNoteHeightsByType, {type, std::to_string(count)});
    // Emptied so that a second close does not tell the same losses again.
    heightsLost_.clear();
}

int SICADWriter::abort()
{
    if (debug_)
        debugLine("NULL Writer was ABORTED mid-stream");
    // An aborted run leaves the output file as it was.
    opened_ = false;
    // With opened_ already false, a later close does not reach the formatter, though it still
    // reports the heights counted so far.
    formatter_.discard();
    return 0;
}

int SICADWriter::close()
{
    return sicadGuarded(sicadWriterBase + sicadNoteWriteFailed, [&] {
        // Comes before closeOutput, so the losses are told even when closing the output fails or
        // there is none open.
        reportHeights();
        return closeOutput();
    });
}

int SICADWriter::closeOutput()
{
    if (debug_)
        debugLine("NULL Writer was CLOSED");
    if (!opened_)
        return 0;
    // Cleared before the formatter closes, so that a repeated close answers 0 and does not close
    // the formatter twice, even after a failure.
    opened_ = false;
    // The formatter reports removed volumes through warn while it closes, so the count has to
    // start at 0 just before that call and is read just after it.
    volumesRemoved_ = 0;
    const bool closed = formatter_.close();
    if (volumesRemoved_ > 0 && log_) {
        tvvkxStringArray list;
        list.append(std::to_string(volumesRemoved_).c_str());
        log_->logMessage(sicadWriterBase + sicadNoteVolumesRemovedTotal, list, VKX_LOG_STATISTICS);
    }
    return closed ? 0 : sicadWriterBase + sicadNoteWriteFailed;
}

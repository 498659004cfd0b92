/*
 * Bridges the engine's reader interface to transfer_, which supplies the schema and data features.
 * Opening collects the parameters, settles the settings and passes them to transfer_ before its
 * files are opened; after that, each read attaches feature_ to the caller's feature and has
 * transfer_ fill it. A setting is looked for among the open parameters first and in the mapping
 * file only when it is not there. The log and mapping pointers come from the one set in
 * readerSet().
 */
#include "InterlisReader.h"

#include <charconv>
#include <string_view>
#include <strings.h>

#include "InterlisBanner.h"
#include "InterlisGuard.h"

InterlisReader::EngineSet& InterlisReader::readerSet()
{
    static EngineSet set;
    return set;
}

// The class declares attributeNames_ before feature_, so the names exist when feature_ is built
// from them; keep that order. transfer_ gets the log pointer that readerSet() holds at this
// moment, so set the log before constructing a reader.
InterlisReader::InterlisReader(const char* typeName, const char* keyword)
    : attributeNames_{"ellipse_pax", "ellipse_sax", "ellipse_rot", "ellipse_stangle", "ellipse_swangle"},
      feature_(attributeNames_),
      typeName_(typeName != nullptr ? typeName : ""),
      keyword_(keyword != nullptr ? keyword : ""),
      transfer_(readerSet().log)
{
}

void InterlisReader::logMessage(int number, std::initializer_list<const char*> params, int level)
{
    IVKXLogFile* log = readerSet().log;
    if (log == nullptr)
        return;
    // The array is a member reused from message to message, so the previous parameters have to go
    // first.
    messageParameters_.clear();
    for (const char* param : params)
        messageParameters_.append(param);
    log->logMessage(number, messageParameters_, level);
}

bool InterlisReader::parameterValue(const char* name, std::string& value) const
{
    // Names sit at odd indexes with their value right after; index 0 is not looked at. With four
    // entries only the pair 1 and 2 is tested, and the name at 3 is skipped because no value
    // follows. The first match wins.
    for (int i = 1; i + 1 < parameters_.entries(); i += 2) {
        if (std::string(parameters_.elementAt(i)) == name) {
            value = parameters_.elementAt(i + 1);
            return true;
        }
    }
    return false;
}

template <typename Apply> void InterlisReader::forEachMappingValue(const char* name, Apply apply)
{
    IVKXMappingFile* mapping = readerSet().mapping;
    if (mapping == nullptr)
        return;
    const std::string key = std::string(keyword_.c_str()) + "_" + name;
    tvvkxStringArray words;
    mapping->startScan();
    while (mapping->nextLine(words)) {
        // The name must match in case too, and words after the second are ignored.
        if (words.entries() >= 2 && key == words.elementAt(0))
            apply(std::string(words.elementAt(1)));
        words.clear();
    }
}

// When the setting is absent, flag keeps what the caller put in it, which is how the defaults
// survive. A value other than onValue turns it off. Each matching mapping line overwrites flag, so
// the last one decides.
bool InterlisReader::lookupFlag(const char* name, const char* onValue, bool& flag)
{
    std::string value;
    if (parameterValue(name, value)) {
        flag = strcasecmp(value.c_str(), onValue) == 0;
        return true;
    }
    bool found = false;
    forEachMappingValue(name, [&](const std::string& v) {
        flag = strcasecmp(v.c_str(), onValue) == 0;
        found = true;
    });
    return found;
}

void InterlisReader::lookupDeviation()
{
    std::string value;
    // A number in the units of the coordinates, or millimetres ("0.5mm").
    const auto parse = [](std::string text) {
        const bool millimetres = tvTakeMillimetres(text);
        return tvArcDeviation{itfParseReal(text), millimetres};
    };
    // A parameter ends the search even when arcs are not stroked; its value is then left unused
    // and the mapping file is not consulted.
    if (parameterValue("ARC_DEVIATION", value)) {
        if (strokeArcs_) {
            logMessage(702004, value.c_str());
            arcDeviation_ = parse(value);
        }
        return;
    }
    forEachMappingValue("ARC_DEVIATION", [&](const std::string& v) {
        arcDeviation_ = parse(v);
        if (strokeArcs_)
            logMessage(702004, v.c_str());
    });
}

int InterlisReader::open(const char* dataset, IVKXStringArray& params)
{
    return interlisGuarded(kFailed, [&] {
        for (int i = 0; i < params.entries(); ++i)
            parameters_.append(params.elementAt(i));
        // Line by line: a log line holds no line break.
        for (const std::string& line : tvBannerLines(interlisBanner(false)))
            logMessage(702000, line.c_str());
        // The translator's settings box names the first setting COMPLEX_FEATURE: without the full name
        // the reader takes that one, so that the user's choice is not lost.
        bool combine = true;
        if (!lookupFlag("COMPLEX_FEATURE_HANDLING", "combine", combine))
            lookupFlag("COMPLEX_FEATURE", "combine", combine);
        bool stroke = true;
        lookupFlag("STROKE_ARCS", "yes", stroke);
        combine_ = combine ? 1 : 0;
        strokeArcs_ = stroke ? 1 : 0;
        logMessage(702002, combine_ ? "1" : "0");
        logMessage(702003, strokeArcs_ ? "1" : "0");
        // Reads strokeArcs_, so it has to follow the assignment above.
        lookupDeviation();
        dataset_ = dataset != nullptr ? dataset : "";
        logMessage(702005, dataset_.c_str());
        transfer_.setOptions(static_cast<std::uint8_t>(strokeArcs_), static_cast<std::uint8_t>(combine_),
                             arcDeviation_);
        // On failure opened_ stays 0, and readSchema() passes that value on to transfer_.
        if (!transfer_.open(dataset_)) {
            logMessage(702006, dataset_.c_str(), VKX_LOG_FATAL);
            return kFailed;
        }
        opened_ = 1;
        // the files the dataset names: the transfer file and the model beside it
        logMessage(702007, {transfer_.transferPath().c_str(), transfer_.model().modelPath().c_str()});
        return 0;
    });
}

int InterlisReader::read(IVKXFeature& feature, int& endOfData)
{
    return interlisGuarded(kFailed, [&] {
        feature_.attachForWriting(feature);
        std::int32_t end = 0;
        const int status = transfer_.readFeature(feature_, end);
        // Copied whatever the status is, so the caller's flag is also set when the read reports a
        // failure.
        endOfData = end;
        return status;
    });
}

int InterlisReader::readSchema(IVKXFeature& feature, int& endOfSchema)
{
    return interlisGuarded(kFailed, [&] {
        feature_.attachForWriting(feature);
        std::int32_t end = 0;
        const int status = transfer_.readSchemaFeature(feature_, opened_, end);
        endOfSchema = end;
        return status;
    });
}

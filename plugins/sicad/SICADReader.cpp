/*
 * Drives a scanner over a SICAD volume set and hands the engine one feature per call, from a
 * schema pass or a data pass. Opening copies the parameters, turns away sets that cannot be read,
 * settles the settings and passes them to the scanner in one configure call. Each pass does its
 * preparation on its first call, and both share one call counter. Work asked for by the engine
 * runs inside sicadGuarded, so an exception becomes a status.
 */
#include "SICADReader.h"

#include <cstring>

#include "SICADGuard.h"
#include "SICADMessages.h"
#include "tvuMessage.h"
#include "SICADText.h"
#include "tvStagedFile.h"

const char* sicadBanner()
{
    return "****************************************************\n"
           "*        SICAD sequential data reader/writer       *\n"
           "****************************************************\n"
           "Version 1.0\n"
           "Reads single files and numbered volume sets (.001, .002 ...), writes one file per dataset.\n";
}

// The log and the mapping file are borrowed: the scanner gets the same pointers and the destructor
// frees neither, so both must outlive the reader.
SICADReader::SICADReader(IVKXLogFile* log, IVKXMappingFile* mapping, const char* typeName, const char* keyword)
    : log_(log), mapping_(mapping), scanner_(log, mapping), typeName_(typeName), keyword_(keyword)
{
}

void SICADReader::log(int number, std::initializer_list<std::string> params, int level)
{
    if (!log_)
        return;
    tvvkxStringArray list;
    for (const std::string& param : params)
        list.append(param.c_str());
    log_->logMessage(number, list, level);
}

// Names stand at entries 1, 3, 5. With four entries the name at 3 has no value, the test 4 < 4
// fails and it is passed over. The first matching pair wins.
bool SICADReader::getParameter(const std::string& name, std::string& value) const
{
    for (int i = 1; i + 1 < parameters_.entries(); i += 2) {
        if (name == parameters_.elementAt(i)) {
            value = parameters_.elementAt(i + 1);
            return true;
        }
    }
    return mappingValue(name, value);
}

// The scan does not stop at a match, which is what lets a later line override an earlier one. With
// keyword K, STROKE_ARCS is the line whose first word is exactly K_STROKE_ARCS. Without a match,
// value stays as it was.
bool SICADReader::mappingValue(const std::string& name, std::string& value) const
{
    if (!mapping_)
        return false;
    const std::string keyword = std::string(keyword_.c_str()) + "_" + name;
    bool found = false;
    tvvkxStringArray words;
    mapping_->startScan();
    while (mapping_->nextLine(words)) {
        if (words.entries() >= 1 && keyword == words.elementAt(0)) {
            value = words.elementAt(1);
            found = true;
        }
        words.clear();
    }
    return found;
}

namespace {

// The deviation a setting names: a number, or millimetres ("0.5mm"); 0 names none.
tvArcDeviation parsedDeviation(std::string text)
{
    const bool millimetres = tvTakeMillimetres(text);
    return {sicadParseNumber(text), millimetres};
}

} // namespace

// Unlike getParameter, this keeps the deviation in force when a setting names none. A parameter,
// even "0", ends the search before the mapping file. Mapping lines of 0.2 and then 0 leave 0.2,
// logged twice when arcs are stroked. strokeArcs_ must be settled before the call.
void SICADReader::readArcDeviation()
{
    for (int i = 1; i + 1 < parameters_.entries(); i += 2) {
        if (std::strcmp(parameters_.elementAt(i), "ARC_DEVIATION") == 0) {
            if (const std::string value = parameters_.elementAt(i + 1); strokeArcs_ && value != "0") {
                deviation_ = parsedDeviation(value);
                log(sicadMsgArcDeviation, {deviation_.text(sicadFormat(deviation_.value))});
            }
            return;
        }
    }
    if (!mapping_)
        return;
    const std::string keyword = std::string(keyword_.c_str()) + "_ARC_DEVIATION";
    tvvkxStringArray words;
    mapping_->startScan();
    while (mapping_->nextLine(words)) {
        if (words.entries() >= 1 && keyword == words.elementAt(0)) {
            if (const tvArcDeviation given = parsedDeviation(words.entries() > 1 ? words.elementAt(1) : "");
                given.value != 0.0)
                deviation_ = given;
            if (strokeArcs_)
                log(sicadMsgArcDeviation, {deviation_.text(sicadFormat(deviation_.value))});
        }
        words.clear();
    }
}

int SICADReader::open(const char* dataset, IVKXStringArray& params)
{
    return sicadGuarded(1, [&] { return openSet(dataset, params); });
}

int SICADReader::openSet(const char* dataset, IVKXStringArray& params)
{
    parameters_.clear();
    for (int i = 0; i < params.entries(); ++i)
        parameters_.append(params.elementAt(i));
    dataset_ = dataset ? dataset : "";
    // A write killed between replacing the first volume and removing the old further ones leaves its
    // note beside the first volume: the set may be part new, part old, which is no dataset to read.
    if (const std::string note = tvStagedFiles::interruptedCommit(dataset_); !note.empty()) {
        log(sicadMsgInterruptedWrite, {dataset_, note}, VKX_LOG_FATAL);
        return 1;
    }
    if (!scanner_.openFileSet(dataset_)) {
        if (const std::string& why = scanner_.fileSet().openRefusal(); !why.empty())
            log(sicadMsgOpenRefused, {dataset_, why});
        else
            log(sicadMsgCannotOpen, {dataset_});
        return 1;
    }
    // Bytes of another kind would read as a set without features and one message per line.
    if (scanner_.content() == SICADScanner::Content::foreign) {
        log(sicadMsgNotSicad, {dataset_});
        return 1;
    }
    // Line by line: a log line holds no line break.
    for (const std::string& line : tvBannerLines(sicadBanner()))
        log(sicadMsgBanner, {line});
    std::string value;
    // A missing setting makes the left side true, so value is not looked at. One that is present
    // must match exactly: "Combine" turns assembly off. STROKE_ARCS below works alike.
    complexHandling_ = !getParameter("COMPLEX_FEATURE_HANDLING", value) || value == "combine";
    log(sicadMsgComplexHandling, {complexHandling_ ? "1" : "0"});
    strokeArcs_ = !getParameter("STROKE_ARCS", value) || value == "yes";
    log(sicadMsgStrokeArcs, {strokeArcs_ ? "1" : "0"});
    readArcDeviation();
    log(sicadMsgOpened, {dataset_, "\n"});
    scanner_.configure(strokeArcs_, complexHandling_, deviation_, complexHandling_ && !strokeArcs_);
    return 0;
}

int SICADReader::close()
{
    return sicadGuarded(1, [&] {
        if (!scanner_.closeFileSet()) {
            log(sicadMsgCannotClose, {dataset_});
            return 1;
        }
        log(sicadMsgClosed, {"\n"});
        return 0;
    });
}

int SICADReader::read(IVKXFeature& feature, int& end)
{
    // Set before the guarded call, so that a throw during preparation leaves the end reported
    // along with the failure status.
    end = 1;
    return sicadGuarded(sicadMsgReadError, [&] { return readNext(feature, end); });
}

int SICADReader::readNext(IVKXFeature& feature, int& end)
{
    ++calls_;
    int status = 0;
    // The index and the definitions are needed by the data pass whether or not the schema was asked
    // for first.
    if (!dataStarted_) {
        dataStarted_ = true;
        if (!scanner_.indexVolumes())
            status = sicadMsgReadError;
        scanner_.readDefinitions();
    }
    end = 0;
    const int readStatus = scanner_.next(feature, end);
    // A failed index does not stop the read: the scanner is still asked for a feature, and the
    // index's status replaces the scanner's for this one call.
    return status != 0 ? status : readStatus;
}

int SICADReader::readSchema(IVKXFeature& feature, int& end)
{
    end = 1;
    return sicadGuarded(sicadSchemaFailed, [&] { return readSchemaNext(feature, end); });
}

int SICADReader::readSchemaNext(IVKXFeature& feature, int& end)
{
    // calls_ also counts data reads, so the scan runs only when this is the first reading call of
    // either kind.
    if (calls_++ == 0 && !scanner_.scanSchema())
        return sicadSchemaFailed;
    end = 0;
    scanner_.nextSchemaFeature(feature, end);
    return 0;
}

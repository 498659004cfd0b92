#include "SICADScanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "SICADMessages.h"
#include "SICADText.h"
#include "tvCodepage.h"
#include "tvShapeBuilder.h"

namespace {

bool isLineKind(int kind)
{
    return kind == sicadLI || kind == sicadLY || kind == sicadSN;
}

// The geometry code of a simple element of each kind (FL and BO are decided elsewhere): a line, or the
// point its coordinate pair gives (an object, and an element of a kind without a geometry of its own,
// stand at theirs).
int kindGeometry(int kind)
{
    return isLineKind(kind) ? VKX_GEOM_LINE : VKX_GEOM_POINT;
}

const char* const kGeometryAttributes[] = {"W", "TXT", "H", "M", "R"};

// Short texts compared in place: a library call would cost more than the comparison.
bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

std::string_view withoutBlanks(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return line.substr(i);
}

// The name of an attribute line: up to a blank, tab, "=" or "*".
std::string_view lineName(std::string_view content)
{
    std::size_t end = 0;
    while (end < content.size() && content[end] != ' ' && content[end] != '\t' && content[end] != '=' &&
           content[end] != '*')
        ++end;
    return content.substr(0, end);
}

// The value of an FLD list line: a line that begins with a blank or tab and holds more.
bool isListValue(std::string_view line)
{
    return !line.empty() && (line[0] == ' ' || line[0] == '\t') && !withoutBlanks(line).empty();
}

std::vector<SICADPoint> joinMembers(const std::vector<std::vector<SICADPoint>>& members)
{
    std::vector<SICADPoint> ring;
    for (const auto& member : members) {
        const bool joined = !ring.empty() && member.front() == ring.back();
        ring.insert(ring.end(), member.begin() + (joined ? 1 : 0), member.end());
    }
    if (!ring.empty() && !(ring.front() == ring.back()))
        ring.push_back(ring.front());
    return ring;
}

} // namespace

SICADScanner::SICADScanner(IVKXLogFile* log, IVKXMappingFile* mapping)
    : log_(log), mapping_(mapping), catalogue_(sicadAttributeCatalogue())
{
}

void SICADScanner::configure(bool strokeArcs, bool complexHandling, double deviation, bool complexWithoutStroking)
{
    strokeArcs_ = strokeArcs;
    complexHandling_ = complexHandling;
    deviation_ = deviation;
    complexWithoutStroking_ = complexWithoutStroking;
}

void SICADScanner::log(int number, const std::vector<std::string>& params, int level)
{
    if (!log_)
        return;
    params_.clear();
    for (const std::string& param : params)
        params_.append(param.c_str());
    log_->logMessage(number, params_, level);
}

void SICADScanner::warn(int number, const std::string& type, std::vector<std::string> params)
{
    constexpr std::uint64_t kToldPerType = 3;
    const std::uint64_t count = ++warnings_[{number, type}];
    if (count > kToldPerType)
        return;
    // Each warning's text ends in what this says.
    params.push_back(count < kToldPerType ? ""
                     : type.empty()       ? " (further ones are only counted)"
                                          : " (further ones about type `" + type + "' are only counted)");
    log(number, params, VKX_LOG_WARN);
}

void SICADScanner::reportWarnings()
{
    if (arcsStroked_ > 0)
        log(sicadMsgArcsStroked, {std::to_string(arcsStroked_), tvDistanceText(farthestStroke_)},
            VKX_LOG_STATISTICS);
    arcsStroked_ = 0;
    farthestStroke_ = 0.0;
    for (const auto& [key, count] : warnings_) {
        const auto& [number, type] = key;
        if (type.empty())
            log(sicadMsgWarningsCounted, {std::to_string(number), std::to_string(count)}, VKX_LOG_STATISTICS);
        else
            log(sicadMsgWarningsByType, {std::to_string(number), type, std::to_string(count)},
                VKX_LOG_STATISTICS);
    }
    warnings_.clear();
}

namespace {

// The start of a line for a message: its first 60 bytes, between two UTF-8 characters.
std::string lineStart(std::string_view text)
{
    constexpr std::size_t kShown = 60;
    if (text.size() <= kShown)
        return std::string(text);
    std::size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "...";
}

// "PK01 ENUM=7", "SATZTYP AB": which element a message is about.
std::string elementName(const SICADElement& element)
{
    if (element.isTypeRecord)
        return "SATZTYP " + element.type;
    return element.hasEnum ? element.type + " ENUM=" + element.enumText : element.type;
}

// The type of the feature an element becomes, under which its warnings are counted.
const std::string& featureType(const SICADElement& element)
{
    return element.isTypeRecord ? element.type : element.kind;
}

} // namespace

void SICADScanner::skipLine(std::uint64_t line, std::string_view text)
{
    if (skipRun_.line == 0) {
        skipRun_.line = line;
        skipRun_.text = lineStart(text);
        skipRun_.lines = 0;
    }
    ++skipRun_.lines;
}

void SICADScanner::endSkipRun()
{
    if (skipRun_.line == 0)
        return;
    const std::uint64_t more = skipRun_.lines - 1;
    warn(sicadMsgLineSkipped, "",
         {fileSet_.currentName(), std::to_string(skipRun_.line), skipRun_.text,
          more == 0   ? ""
          : more == 1 ? " with the line after it"
                      : " with the " + std::to_string(more) + " lines after it"});
    skipRun_.line = 0;
}

// A record the end of the data cut short: it is read as it stands.
void SICADScanner::endsInside(const SICADElement& element, const char* why)
{
    warn(sicadMsgEndsInsideElement, featureType(element),
         {fileSet_.fileName(element.volume), elementName(element), std::to_string(element.line), why});
}

// A line or arc still waiting for its end points when the data ends was cut short after its header.
// (An arc with one end point is named when it cannot be drawn.)
void SICADScanner::unfinishedComposites()
{
    constexpr const char* kNoEnds = "its end points are missing";
    if (line_ && line_->element.kindCode == sicadLI && line_->ends.size() < 2)
        endsInside(line_->element, kNoEnds);
    if (arc_ && arc_->arc.ends.empty())
        endsInside(arc_->element, kNoEnds);
}

void SICADScanner::badHeader(std::uint64_t line, std::string_view text)
{
    endSkipRun();
    warn(sicadMsgBadHeader, "", {fileSet_.currentName(), std::to_string(line), lineStart(text)});
}

// Damaged text is told and counted; nothing of it became data.
void SICADScanner::tellDamage(const SICADElement& element)
{
    for (const SICADDamage& d : element.damage) {
        const std::string volume = fileSet_.currentName(), line = std::to_string(d.line);
        switch (d.kind) {
        case SICADDamage::Kind::notANumber:
            warn(sicadMsgNotANumber, featureType(element),
                 {volume, line, d.value, d.name, elementName(element)});
            break;
        case SICADDamage::Kind::noPartner:
            warn(sicadMsgNoPartner, featureType(element),
                 {volume, line, d.name, d.value, elementName(element),
                  d.name == "FLD" ? "partner" : d.name[0] == 'X' ? "Y" : "X"});
            break;
        case SICADDamage::Kind::repeated:
            warn(sicadMsgRepeated, featureType(element), {volume, line, elementName(element), d.name, d.value, d.kept});
            break;
        case SICADDamage::Kind::furtherPair:
            warn(sicadMsgFurtherPair, featureType(element), {volume, line, elementName(element), d.value});
            break;
        case SICADDamage::Kind::noPlaceInLine:
            warn(sicadMsgNoPlaceInLine, featureType(element), {volume, line, elementName(element), d.name, d.value});
            break;
        case SICADDamage::Kind::nulByte:
            warn(sicadMsgNulByte, featureType(element), {volume, line, elementName(element)});
            break;
        }
    }
}

std::string_view SICADScanner::asText(const tvuFileReader& reader, std::string_view line, bool& nul)
{
    nul = false;
    if (!reader.heldNul() && !reader.heldHigh())
        return line;
    return tvUtf8OrLatin1(line, textCopy_, nul);
}

bool SICADScanner::openFileSet(const std::string& datasetName)
{
    if (fileSet_.count() == 0)
        fileSet_.buildList(datasetName, ".001");
    const bool ok = fileSet_.openAll();
    if (ok)
        for (std::uint32_t n = 0; n < fileSet_.count(); ++n)
            log(sicadMsgVolumeOpened, {fileSet_.fileName(n)});
    if (ok && !fileSet_.refused().empty())
        warn(sicadMsgVolumeRefused, "", {fileSet_.refused(), fileSet_.refusedWhy()});
    fileSet_.select(0);
    return ok;
}

bool SICADScanner::closeFileSet()
{
    if (fileSet_.count() <= 1) {
        if (tvuFileReader* reader = fileSet_.current())
            reader->close();
    } else if (!fileSet_.closeAll()) {
        return false;
    }
    for (std::uint32_t n = 0; n < fileSet_.count(); ++n)
        log(sicadMsgVolumeClosed, {fileSet_.fileName(n)});
    // What a pass that did not read to its end counted.
    reportWarnings();
    return true;
}

SICADScanner::Content SICADScanner::content()
{
    Content found = Content::empty;
    std::string_view line;
    for (std::uint32_t n = 0; n < fileSet_.count() && found != Content::records; ++n) {
        startVolume(n);
        tvuFileReader* reader = fileSet_.current();
        while (reader && reader->readTextLine(line, scratch_)) {
            const SICADLineKind kind = sicadLineKind(line);
            if (kind == SICADLineKind::element || kind == SICADLineKind::typeRecord) {
                found = Content::records;
                break;
            }
            if (kind == SICADLineKind::other)
                found = Content::foreign;
        }
    }
    startVolume(0);
    return found;
}

void SICADScanner::startVolume(std::uint32_t number)
{
    fileSet_.select(number);
    hasHeader_ = false;
    lineNumber_ = 0;
    if (tvuFileReader* reader = fileSet_.current())
        reader->seek(0);
}

bool SICADScanner::readFailed()
{
    const tvuFileReader* reader = fileSet_.current();
    const int state = reader ? reader->state() : tvsFileClosed;
    if (state == tvsGood || state == tvsEndOfFile)
        return false;
    log(sicadMsgReadError, {fileSet_.currentName(), std::to_string(lineNumber_ + 1), std::to_string(state)});
    return true;
}

bool SICADScanner::readElement(SICADElement& element)
{
    tvuFileReader* reader = fileSet_.current();
    if (!reader)
        return false;
    std::string_view line;
    for (;;) {
        element.clear();
        bool nul = false;
        element.volume = fileSet_.currentNumber();
        if (hasHeader_) {
            hasHeader_ = false;
            line = header_;
            element.offset = headerOffset_;
            element.line = headerLine_;
            nul = headerNul_;
        } else {
            element.offset = reader->position();
            if (!reader->readTextLine(line, scratch_)) {
                endSkipRun();
                return false;
            }
            element.line = ++lineNumber_;
            line = asText(*reader, line, nul);
        }
        const SICADLineKind kind = sicadLineKind(line);
        if (kind == SICADLineKind::blank)
            continue;
        if (kind == SICADLineKind::separator) {
            endSkipRun();
            continue;
        }
        // What the schema pass read, it told.
        if (kind == SICADLineKind::other) {
            if (!schemaScanned_)
                skipLine(element.line, line);
            continue;
        }
        endSkipRun();
        if (!sicadParseHeader(line, element)) {
            if (!schemaScanned_)
                badHeader(element.line, line);
            // The record's attribute lines go with its header.
            SICADElement ignored;
            readBlock(*reader, ignored, true);
            continue;
        }
        if (nul)
            element.damage.push_back({SICADDamage::Kind::nulByte, element.line, {}, {}});
        readBlock(*reader, element, true);
        return true;
    }
}

void SICADScanner::readBlock(tvuFileReader& reader, SICADElement& element, bool keepNext)
{
    SICADBlockParser parser(element);
    std::string_view line;
    bool lastBlank = false; // the last line read holds nothing but blanks
    for (;;) {
        const std::int64_t offset = reader.position();
        if (!reader.readTextLine(line, scratch_)) {
            // The end of a volume ends an element as a separator line would: only a record visibly
            // cut there is named.
            if (reader.state() == tvsEndOfFile)
                element.cutShort = !reader.lastLineEnded() && !lastBlank ? "its last line has no line end"
                                                                          : parser.cutShort();
            parser.finish();
            return;
        }
        ++lineNumber_;
        bool nul = false;
        const std::string_view text = asText(reader, line, nul);
        lastBlank = withoutBlanks(text).empty();
        bool consumed = true;
        if (!parser.feed(text, lineNumber_, consumed)) {
            if (!consumed && keepNext) {
                header_.assign(text);
                hasHeader_ = true;
                headerOffset_ = offset;
                headerLine_ = lineNumber_;
                headerNul_ = nul;
            }
            return;
        }
        if (nul)
            element.damage.push_back({SICADDamage::Kind::nulByte, lineNumber_, {}, {}});
    }
}

// ---------------------------------------------------------------------------------------------
// Index pass and definitions

bool SICADScanner::indexVolume(std::uint32_t number, std::int64_t& start, std::uint64_t& records, bool enums)
{
    fileSet_.setStartOffset(start, number);
    fileSet_.select(number);
    tvuFileReader* reader = fileSet_.current();
    if (!reader || !reader->seek(0))
        return reader && reader->state() == tvsEndOfFile;
    std::string_view line;
    std::uint64_t lines = 0;
    for (std::int64_t offset = 0; reader->readTextLine(line, scratch_); offset = reader->position()) {
        ++lines;
        const SICADLineKind kind = sicadLineKind(line);
        if (kind == SICADLineKind::element || kind == SICADLineKind::typeRecord)
            ++records;
        if (enums)
            index_.addLine(kind, line, start + offset, lines);
    }
    start += reader->position();
    lineNumber_ = lines;
    return reader->state() == tvsGood || reader->state() == tvsEndOfFile;
}

bool SICADScanner::indexVolumes()
{
    if (counted_)
        return indexOk_;
    bool ok = true;
    std::int64_t start = 0;
    std::uint64_t total = 0;
    for (std::uint32_t n = 0; n < fileSet_.count(); ++n) {
        std::uint64_t records = 0;
        if (!indexVolume(n, start, records, true) && readFailed())
            ok = false;
        logIndexed(n, records);
        total += records;
    }
    logSetIndexed(total);
    counted_ = true;
    indexed_ = true;
    indexOk_ = ok;
    line_.reset();
    arc_.reset();
    surface_.reset();
    ready_ = Queue();
    return ok;
}

// After a schema pass the index is made when a reference first needs it: sets without references
// are read twice, not three times. Reading then goes on where it was.
const SICADEnumRecord* SICADScanner::findRecord(const SICADElement& element, std::size_t& candidates)
{
    if (!indexed_) {
        indexed_ = true;
        const std::uint32_t volume = fileSet_.currentNumber();
        tvuFileReader* reader = fileSet_.current();
        const std::int64_t position = reader ? reader->position() : 0;
        const std::uint64_t line = lineNumber_;
        std::int64_t start = 0;
        std::uint64_t records = 0;
        for (std::uint32_t n = 0; n < fileSet_.count(); ++n)
            indexVolume(n, start, records, true);
        fileSet_.select(volume);
        if (reader)
            reader->seek(position);
        lineNumber_ = line;
    }
    const std::uint32_t volume = element.volume;
    const std::int64_t start = fileSet_.startOffset(volume);
    const std::int64_t end =
        volume + 1 < fileSet_.count() ? fileSet_.startOffset(volume + 1) : std::numeric_limits<std::int64_t>::max();
    return index_.find(element.enumText, {start + element.offset, start, end}, candidates);
}

void SICADScanner::logIndexed(std::uint32_t volume, std::uint64_t records)
{
    log(sicadMsgVolumeIndexed, {fileSet_.fileName(volume), std::to_string(records)});
}

void SICADScanner::logSetIndexed(std::uint64_t total)
{
    if (fileSet_.count() > 1)
        log(sicadMsgSetIndexed, {std::to_string(fileSet_.count()), std::to_string(total)});
}

void SICADScanner::readDefinitions()
{
    if (!mapping_)
        return;
    tvvkxStringArray words;
    mapping_->startScan();
    while (mapping_->nextLine(words)) {
        if (words.entries() >= 2 && std::strcmp(words.elementAt(0), "SICAD_DEF") == 0) {
            for (int i = 2; i + 1 < words.entries(); i += 2)
                schema_.addAttribute(words.elementAt(1), words.elementAt(i), words.elementAt(i + 1), complexHandling_);
        }
        words.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Schema pass

// Records of a kind mostly carry one of a few lists of names: a list is looked at only when the kind
// has not shown it lately.
void SICADScanner::noteNames(const std::string& kind, const std::string& names, bool typeRecord)
{
    constexpr std::size_t kListsKept = 16;
    auto [seen, fresh] = seenNames_.try_emplace(kind);
    std::vector<std::string>& lists = seen->second;
    if (!fresh && std::find(lists.begin(), lists.end(), names) != lists.end())
        return;
    SICADRecord& record = schema_.recordFor(kind, complexHandling_);
    for (std::size_t at = 0, end; (end = names.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string name = names.substr(at, end - at);
        if (record.has(name))
            continue;
        const std::string columnType = !typeRecord && name == "ETYP" ? "char(5)" : sicadColumnType(catalogue_, name);
        record.addAttribute(name.c_str(), columnType.c_str());
    }
    if (lists.size() == kListsKept)
        lists.erase(lists.begin());
    lists.push_back(names);
}

bool SICADScanner::scanSchemaVolume(std::uint64_t& records)
{
    tvuFileReader* reader = fileSet_.current();
    std::string kind; // the record the names belong to; empty outside a record
    std::string names;
    bool typeRecord = false;
    bool inList = false;
    bool skipping = false; // in the block of a header that could not be read
    SICADHeaderView header;
    std::string_view line;
    const auto flush = [&] {
        if (!kind.empty())
            noteNames(kind, names, typeRecord);
        kind.clear();
        names.clear();
    };
    const auto note = [&](std::string_view name) {
        names.append(name);
        names.push_back('\n');
    };
    while (reader && reader->readTextLine(line, scratch_)) {
        ++lineNumber_;
        bool nul = false;
        line = asText(*reader, line, nul);
        if (inList) {
            if (isListValue(line))
                continue;
            inList = false;
            if (withoutBlanks(line).empty())
                continue;
        }
        const SICADLineKind lineKind = sicadLineKind(line);
        if (lineKind == SICADLineKind::element || lineKind == SICADLineKind::typeRecord) {
            flush();
            endSkipRun();
            ++records;
            skipping = !sicadScanHeader(line, header);
            if (skipping) {
                badHeader(lineNumber_, line);
                continue;
            }
            typeRecord = header.isTypeRecord;
            kind.assign(typeRecord ? header.type : header.type.substr(0, 2));
            if (!typeRecord) {
                note("ETYP");
                header.forEachField([&](std::string_view name, std::string_view) { note(name); });
            }
            continue;
        }
        if (lineKind == SICADLineKind::separator) {
            flush();
            endSkipRun();
            skipping = false;
            continue;
        }
        if (kind.empty()) {
            if (lineKind == SICADLineKind::other && !skipping)
                skipLine(lineNumber_, line);
            continue;
        }
        const std::string_view name = lineName(withoutBlanks(line));
        if (name.empty() || sicadIs(name, "X") || sicadIs(name, "Y") || sicadIs(name, "XD") || sicadIs(name, "YD"))
            continue;
        if (sicadIs(name, "FLD"))
            inList = true;
        else
            note(name);
    }
    flush();
    endSkipRun();
    return true;
}

// The schema pass counts the records and finds where the volumes start; the ENUM index waits until a
// reference needs it.
bool SICADScanner::scanSchema()
{
    schema_.setName("SICAD_SET");
    bool ok = true;
    std::int64_t start = 0;
    std::uint64_t total = 0;
    for (std::uint32_t n = 0; n < fileSet_.count(); ++n) {
        fileSet_.setStartOffset(start, n);
        startVolume(n);
        std::uint64_t records = 0;
        if (!scanSchemaVolume(records)) {
            reportWarnings();
            return false;
        }
        if (readFailed())
            ok = false;
        logIndexed(n, records);
        total += records;
        if (const tvuFileReader* reader = fileSet_.current())
            start += reader->position();
    }
    logSetIndexed(total);
    tvGiveBackRoom(scratch_);
    counted_ = true;
    indexOk_ = ok;
    // The data pass reads the same lines again; what was skipped is told once.
    schemaScanned_ = true;
    return ok;
}

void SICADScanner::nextSchemaFeature(IVKXFeature& feature, int& end)
{
    SICADRecord record;
    if (!schema_.nextRecord(record)) {
        end = 1;
        return;
    }
    const std::string type = record.typeName().c_str();
    feature.setFeatureType(type.c_str());
    log(sicadMsgSchemaFeature, {type, std::to_string(record.count())});
    for (const auto& [name, columnType] : record.values()) {
        if (name == "X" || name == "Y")
            continue;
        const std::string& attributeName = name; // a lambda may not capture a structured binding here
        const bool geometric = std::find_if(std::begin(kGeometryAttributes), std::end(kGeometryAttributes),
                                            [&](const char* n) { return attributeName == n; }) !=
                               std::end(kGeometryAttributes);
        const std::string attribute = geometric ? "vkx_geomattr{0}." + name : name;
        feature.setAttribute(attribute.c_str(), columnType.c_str());
    }
    const std::string kind = type.substr(0, 2);
    if (kind == "BO" || kind == "KR") {
        for (const char* name : {"SICAD_SAX", "R", "SICAD_ROT"})
            feature.setAttribute((std::string("vkx_geomattr{0}.") + name).c_str(), "float");
        if (kind == "BO")
            for (const char* name : {"SICAD_STA", "W"})
                feature.setAttribute((std::string("vkx_geomattr{0}.") + name).c_str(), "float");
    }
    const int code = record.kind();
    std::string geometry = "SICAD_none";
    if (code == sicadBO)
        geometry = strokeArcs_ ? "SICAD_BO_STROKE" : "SICAD_BO";
    else if (code >= 0 && code <= sicadFD)
        geometry = std::string("SICAD_") + sicadKindName(code);
    else if (code == sicadSurface)
        geometry = "SICAD_surface";
    else if (code == sicadOB)
        geometry = "SICAD_OB";
    feature.setAttribute("vkx_geometry{0}", geometry.c_str());
    // An area without a boundary below it is read as its point.
    if (code == sicadSurface)
        feature.setAttribute("vkx_geometry{1}", "SICAD_FL");
}

// ---------------------------------------------------------------------------------------------
// Data pass

int SICADScanner::next(IVKXFeature& feature, int& end)
{
    int status = 0;
    const SICADFeature* assembled = nextFeature(status);
    end = assembled ? 0 : 1;
    if (assembled) {
        fill(feature, *assembled);
        // The engine's feature holds the values now.
        ready_.slots[ready_.head - 1].attributes.clear();
    }
    return status;
}

const SICADFeature* SICADScanner::nextFeature(int& status)
{
    status = 0;
    if (!dataStarted_) {
        dataStarted_ = true;
        startVolume(0);
    }
    if (ready_.head == ready_.tail)
        ready_.head = ready_.tail = 0;
    while (ready_.head == ready_.tail && !dataEnded_) {
        if (readElement(element_)) {
            // The lines are no longer needed once the record is read.
            tvGiveBackRoom(scratch_);
            if (element_.cutShort)
                endsInside(element_, element_.cutShort);
            tellDamage(element_);
            process(element_);
            // What the record held is the feature's, or an open line's, arc's or surface's, now.
            element_.clear();
            continue;
        }
        if (readFailed())
            status = sicadMsgReadError;
        if (fileSet_.currentNumber() + 1 < fileSet_.count()) {
            startVolume(fileSet_.currentNumber() + 1);
            log(sicadMsgNextVolume, {fileSet_.currentName()});
            continue;
        }
        unfinishedComposites();
        closeComposites(0);
        dataEnded_ = true;
        reportWarnings();
    }
    if (ready_.head == ready_.tail)
        return nullptr;
    return &ready_.slots[ready_.head++];
}

void SICADScanner::fill(IVKXFeature& feature, const SICADFeature& source)
{
    feature.setFeatureType(source.type.c_str());
    feature.setGeometryType(source.geometry);
    feature.setDimension(2);
    for (std::size_t i = 0; i < source.attributes.size(); ++i)
        feature.setAttribute(source.attributes.nameText(i), source.attributes.valueText(i));
    if (source.startAngle)
        feature.setAttribute("SICAD_STA", *source.startAngle);
    for (const SICADPoint& p : source.coordinates)
        feature.addCoordinate(p.x, p.y, 0.0);
}

// A feature in the next free slot, with the element's header fields and attribute lines, which the
// element gives up; a radius is the arc's or circle's semi-axis too, and an arc's sweep is kept as its
// length.
SICADFeature& SICADScanner::newFeature(SICADElement& element, const std::string& type)
{
    if (ready_.tail == ready_.slots.size())
        ready_.slots.emplace_back();
    SICADFeature& feature = ready_.slots[ready_.tail++];
    feature.type = type;
    feature.geometry = VKX_GEOM_UNDEFINED;
    feature.startAngle.reset();
    feature.coordinates.clear();
    // The lists change hands, so that both keep their room for the next records.
    SICADValues& values = feature.attributes;
    values.swap(element.fields);
    element.fields.clear();
    const bool arcOrCircle = element.kindCode == sicadBO || element.kindCode == sicadKR;
    const SICADValues& lines = element.attributes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view name = lines.name(i);
        if (arcOrCircle && sicadIs(name, "R"))
            values.add("SICAD_SAX", lines.value(i));
        if (element.kindCode == sicadBO && sicadIs(name, "W"))
            values.add(name, sicadFormat(std::fabs(sicadParseNumber(lines.value(i)))));
        else
            values.add(name, lines.value(i));
    }
    return feature;
}

void SICADScanner::OpenLine::clear()
{
    element.clear();
    ends.clear();
    hasChildren = false;
    followers.clear();
}

void SICADScanner::OpenArc::clear()
{
    element.clear();
    arc.centre.reset();
    arc.radius.reset();
    arc.sweep = 0.0;
    arc.ends.clear();
}

void SICADScanner::OpenSurface::clear()
{
    element.clear();
    rings.clear();
    ringMembers.clear();
    loosePoints.clear();
}

void SICADScanner::closeComposites(unsigned level)
{
    if (arc_ && level <= arc_->element.level)
        finishArc();
    if (line_ && level <= line_->element.level)
        finishLine();
    if (surface_ && level <= surface_->element.level)
        finishSurface();
}

void SICADScanner::process(SICADElement& element)
{
    if (element.isTypeRecord) {
        closeComposites(1);
        emitSimple(element);
        return;
    }
    const unsigned level = element.level;
    if (takeSameLevelEnd(element))
        return;
    closeComposites(level);
    if (line_ && level > line_->element.level)
        line_->hasChildren = true;
    const int kind = element.kindCode;
    if (kind == sicadPG) {
        const auto takeEnd = [&](std::vector<SICADPoint>& ends) {
            if (const auto point = pointOf(element); point && ends.size() < 2)
                ends.push_back(*point);
        };
        if (arc_ && level > arc_->element.level) {
            takeEnd(arc_->arc.ends);
            return;
        }
        if (line_ && level > line_->element.level) {
            takeEnd(line_->ends);
            return;
        }
        if (surface_ && level > surface_->element.level) {
            if (const auto point = pointOf(element)) {
                surface_->loosePoints.push_back(*point);
                if (surface_->loosePoints.size() == 2)
                    addMember(std::exchange(surface_->loosePoints, {}));
            }
            return;
        }
        emitSimple(element);
        return;
    }
    if (isLineKind(kind)) {
        if (line_)
            finishLine();
        std::swap(line_.open().element, element);
        return;
    }
    if (kind == sicadBO) {
        openArc(element);
        return;
    }
    if (kind == sicadFL && complexHandling_) {
        if (surface_)
            finishSurface();
        std::swap(surface_.open().element, element);
        return;
    }
    emitSimple(element);
}

// A line header followed, without records of its own below it, by point headers at its level: those
// are its end points, each named by its ENUM. A point that carries attribute lines of its own is a
// point feature too, after the line; a bare reference is only the line's end.
bool SICADScanner::takeSameLevelEnd(SICADElement& element)
{
    if (!line_ || line_->hasChildren || element.kindCode != sicadPG || element.level != line_->element.level ||
        line_->ends.size() >= 2)
        return false;
    if (const auto point = pointOf(element))
        line_->ends.push_back(*point);
    if (element.hasAttributeLines && !(surface_ && element.level > surface_->element.level))
        line_->followers.push_back(std::move(element));
    if (line_->ends.size() == 2)
        finishLine();
    return true;
}

// An arc header without attribute lines names by its ENUM the record that holds its centre, radius
// and sweep; those lines then stand for its own.
void SICADScanner::openArc(SICADElement& element)
{
    if (arc_)
        finishArc();
    SICADElement& arc = arc_.open().element;
    std::swap(arc, element);
    if (!arc.hasAttributeLines && arc.hasEnum) {
        if (auto target = referencedRecord(arc)) {
            arc.points = std::move(target->points);
            arc.attributes = std::move(target->attributes);
        }
    }
    if (!arc.points.empty())
        arc_->arc.centre = arc.points.front();
    if (const char* r = arc.attributes.find("R"))
        arc_->arc.radius = sicadParseNumber(r);
    if (const char* w = arc.attributes.find("W"))
        arc_->arc.sweep = sicadParseNumber(w);
}

std::optional<SICADPoint> SICADScanner::pointOf(const SICADElement& element)
{
    if (!element.points.empty())
        return element.points.front();
    if (!element.hasAttributeLines && element.hasEnum)
        if (auto target = referencedRecord(element); target && !target->points.empty())
            return target->points.front();
    return std::nullopt;
}

// The record that carries the element's ENUM and coordinates, the nearest before it where several
// do (named); reading then resumes where it was.
std::optional<SICADElement> SICADScanner::referencedRecord(const SICADElement& element)
{
    std::size_t candidates = 0;
    const SICADEnumRecord* found = findRecord(element, candidates);
    tvuFileReader* resumeReader = fileSet_.current();
    if (!found || !resumeReader)
        return std::nullopt;
    const std::uint32_t resumeVolume = fileSet_.currentNumber();
    const std::int64_t resumeOffset = resumeReader->position();
    const std::uint64_t resumeLine = lineNumber_;

    std::optional<SICADElement> record;
    fileSet_.selectByOffset(found->offset);
    if (candidates > 1)
        warn(sicadMsgEnumAmbiguous, featureType(element),
             {fileSet_.fileName(element.volume), std::to_string(element.line), elementName(element), element.enumText,
              std::to_string(candidates), std::to_string(found->line), fileSet_.currentName()});
    tvuFileReader* reader = fileSet_.current();
    std::string header;
    if (reader && reader->seek(found->offset - fileSet_.currentStartOffset()) && reader->readTextLine(header)) {
        SICADElement target;
        if (sicadLineKind(header) == SICADLineKind::element && sicadParseHeader(header, target)) {
            readBlock(*reader, target, false);
            record = std::move(target);
        }
    }
    fileSet_.select(resumeVolume);
    resumeReader->seek(resumeOffset);
    lineNumber_ = resumeLine;
    return record;
}

void SICADScanner::emitSimple(SICADElement& element)
{
    SICADFeature& feature = newFeature(element, element.isTypeRecord ? element.type : element.kind);
    if (!element.isTypeRecord) {
        feature.geometry = element.kindCode == sicadFL ? VKX_GEOM_POINT : kindGeometry(element.kindCode);
        if (element.kindCode != sicadPG)
            feature.coordinates.assign(element.points.begin(), element.points.end());
        else if (const auto point = pointOf(element))
            feature.coordinates.push_back(*point);
        // A point without its coordinate is no point at 0 0.
        if (feature.coordinates.empty())
            feature.geometry = VKX_GEOM_UNDEFINED;
    }
    addDefaults(feature, element);
}

void SICADScanner::finishLine()
{
    line_.reset();
    OpenLine& line = *line_;
    const auto linePoints = [&](std::vector<SICADPoint>& points) {
        if (!line.ends.empty())
            points.push_back(line.ends[0]);
        if (line.element.kindCode != sicadLI) {
            // A pair with a value that was no number (named when it was read) gives no vertex.
            const std::vector<double>& values = line.element.fieldValues;
            for (std::size_t i = 0; i + 1 < values.size(); i += 2)
                if (!std::isnan(values[i]) && !std::isnan(values[i + 1]))
                    points.push_back({values[i], values[i + 1]});
        }
        if (line.ends.size() > 1)
            points.push_back(line.ends[1]);
    };
    if (surface_ && line.element.level > surface_->element.level) {
        std::vector<SICADPoint> member;
        linePoints(member);
        addMember(std::move(member));
    } else {
        SICADFeature& feature = newFeature(line.element, line.element.kind);
        linePoints(feature.coordinates);
        feature.geometry = feature.coordinates.empty() ? VKX_GEOM_UNDEFINED : VKX_GEOM_LINE;
        addDefaults(feature, line.element);
    }
    for (SICADElement& point : line.followers)
        emitSimple(point);
}

void SICADScanner::finishArc()
{
    arc_.reset();
    OpenArc& open = *arc_;
    const SICADArc& arc = open.arc;
    const bool inSurface = surface_ && open.element.level > surface_->element.level;
    // A surface holds no arc: its arcs are stroked whether arcs are or not.
    const SICADArcGeometry geometry = sicadArcGeometry(arc, strokeArcs_ || inSurface, deviation_);
    if (geometry.stroked) {
        ++arcsStroked_;
        farthestStroke_ = std::max(farthestStroke_, geometry.distance);
    }
    const bool startKnown = arc.centre && arc.radius && arc.ends.size() == 2 &&
                            sicadStartAngle(*arc.centre, *arc.radius, arc.ends[0]);
    const bool radiusUsable = arc.radius && *arc.radius > 0.0 && std::isfinite(*arc.radius);
    // An arc kept as its centre, radius and angles is drawn from them; one to be stroked (and a member
    // of a surface) from its points.
    const bool drawn = geometry.stroked || (!strokeArcs_ && !inSurface && radiusUsable && startKnown);
    // An arc that cannot be drawn keeps what its records give: the line between its end points where
    // a line is asked for (or there is no centre), else its centre.
    const bool chord = !drawn && arc.ends.size() == 2 && (strokeArcs_ || inSurface || !arc.centre);
    if (!drawn && !arc.ends.empty()) {
        const auto value = [&](const char* name) {
            const char* text = open.element.attributes.find(name);
            return std::string(text && *text ? text : "none");
        };
        warn(sicadMsgArcNotDrawn, featureType(open.element),
             {fileSet_.currentName(), std::to_string(open.element.line), elementName(open.element),
              value("R"), value("W"),
              chord        ? "it is read as the straight line between its end points"
              : inSurface  ? "the surface is read without it"
              : arc.centre ? "it is read as its centre, without its end points"
                           : "it is read as its one end point"});
    }
    if (inSurface) {
        if (geometry.stroked)
            addMember(geometry.points);
        else if (arc.ends.size() == 2)
            addMember(arc.ends);
        return;
    }
    SICADFeature& feature = newFeature(open.element, open.element.kind);
    if (startKnown)
        feature.startAngle = geometry.startAngle;
    feature.attributes.add("SICAD_ROT", "0");
    if (geometry.stroked) {
        feature.geometry = VKX_GEOM_LINE;
        feature.coordinates = geometry.points;
    } else if (arc.centre && !chord) {
        feature.geometry = VKX_GEOM_POINT;
        feature.coordinates.push_back(*arc.centre);
    } else if (!arc.ends.empty()) {
        feature.geometry = arc.ends.size() > 1 ? VKX_GEOM_LINE : VKX_GEOM_POINT;
        feature.coordinates = arc.ends;
    }
    addDefaults(feature, open.element);
}

// Chains the new member to the one before it in the same ring: members that meet start to start,
// end to start or end to end are turned, points and all, so that the ring runs on. A member that
// ends where the ring began closes the ring; the next member starts another.
void SICADScanner::addMember(std::vector<SICADPoint> member)
{
    if (member.empty() || !surface_)
        return;
    auto& ring = surface_->ringMembers;
    if (!ring.empty()) {
        auto& previous = ring.back();
        const bool previousIsFirst = ring.size() == 1;
        if (previousIsFirst && member.front() == previous.front()) {
            std::reverse(previous.begin(), previous.end());
        } else if (previousIsFirst && member.back() == previous.front()) {
            std::reverse(previous.begin(), previous.end());
            std::reverse(member.begin(), member.end());
        } else if (member.back() == previous.back()) {
            std::reverse(member.begin(), member.end());
        }
    }
    ring.push_back(std::move(member));
    std::size_t points = 0;
    for (const auto& m : ring)
        points += m.size();
    if (points >= 4 && ring.front().front() == ring.back().back()) {
        surface_->rings.push_back(joinMembers(ring));
        ring.clear();
    }
}

void SICADScanner::finishSurface()
{
    surface_.reset();
    OpenSurface& surface = *surface_;
    if (!surface.ringMembers.empty())
        surface.rings.push_back(joinMembers(surface.ringMembers));
    if (surface.rings.empty() && !surface.element.points.empty()) {
        // No boundary below it: the area is the point its own X and Y lines give, as without combining.
        emitSimple(surface.element);
        return;
    }
    SICADFeature& feature = newFeature(surface.element, surface.element.kind);
    feature.geometry = surface.rings.empty()       ? VKX_GEOM_UNDEFINED
                       : surface.rings.size() == 1 ? VKX_GEOM_POLYGON
                                                   : VKX_GEOM_DONUT;
    for (const auto& ring : surface.rings)
        feature.coordinates.insert(feature.coordinates.end(), ring.begin(), ring.end());
    addDefaults(feature, surface.element);
}

// Attributes that the schema lists and the element did not carry get the column's default (never
// the coordinates). A value left unset for damage stays unset: a default would pass for what stood there.
void SICADScanner::addDefaults(SICADFeature& feature, const SICADElement& element)
{
    const SICADValues* defaults = missingDefaults(feature);
    if (!defaults)
        return;
    if (element.damage.empty()) {
        feature.attributes.append(*defaults);
        return;
    }
    for (std::size_t i = 0; i < defaults->size(); ++i) {
        const std::string_view name = defaults->name(i);
        if (std::none_of(element.damage.begin(), element.damage.end(), [&](const SICADDamage& d) {
                return d.kind == SICADDamage::Kind::notANumber && d.name == name;
            }))
            feature.attributes.add(name, defaults->value(i));
    }
}

// Features of a type mostly carry the same names: the defaults are worked out again only when the
// names differ from those of the type's last feature.
const SICADValues* SICADScanner::missingDefaults(const SICADFeature& feature)
{
    const SICADRecord* record = schema_.record(feature.type);
    if (!record)
        return nullptr;
    if (!lastDefaults_ || !sameText(lastDefaultsType_, feature.type)) {
        lastDefaults_ = &defaults_[feature.type];
        lastDefaultsType_ = feature.type;
    }
    Defaults& last = *lastDefaults_;
    const SICADValues& carried = feature.attributes;
    bool same = last.names.size() == carried.size();
    for (std::size_t i = 0; same && i < carried.size(); ++i) {
        same = sameText(last.names[i], carried.name(i));
    }
    if (same)
        return &last.values;
    last.names.clear();
    for (std::size_t i = 0; i < carried.size(); ++i)
        last.names.emplace_back(carried.name(i));
    std::vector<std::string_view> present(last.names.begin(), last.names.end());
    std::sort(present.begin(), present.end());
    last.values.clear();
    for (const auto& [name, columnType] : record->values()) {
        if (name == "ETYP" || name == "X" || name == "Y" || std::binary_search(present.begin(), present.end(), name))
            continue;
        std::string value;
        if (columnType == "float")
            value = "0.0";
        else if (columnType == "integer" || columnType == "number(11,0)" || columnType == "number(4,0)")
            value = "0";
        else if (name == "ST")
            value = "4";
        else if (name == "SM")
            value = "1";
        last.values.add(name, value);
    }
    return &last.values;
}

#include "SICADScanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "SICADMessages.h"
#include "SICADText.h"
#include "tvNumbers.h"

namespace {

bool isLineKind(int kind)
{
    return kind == sicadLI || kind == sicadLY || kind == sicadSN;
}

const char* valueOf(const SICADValues& values, const char* name)
{
    for (const auto& [key, value] : values)
        if (key == name)
            return value.c_str();
    return nullptr;
}

// The ENUM field of a header line, without parsing the rest of it.
bool findEnum(std::string_view line, std::string_view& enumText)
{
    for (std::size_t at = line.find("ENUM="); at != std::string_view::npos; at = line.find("ENUM=", at + 1)) {
        if (at != 0 && line[at - 1] != ' ' && line[at - 1] != '\t')
            continue;
        const std::size_t begin = at + 5;
        std::size_t end = begin;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        enumText = line.substr(begin, end - begin);
        return end > begin;
    }
    return false;
}

// An ENUM of at most 18 digits as its number.
bool enumNumber(std::string_view text, std::uint64_t& number)
{
    if (text.empty() || text.size() > 18)
        return false;
    number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // "007" and "7" are different ENUMs: only the plain form goes by number.
    return text.size() == 1 || text[0] != '0';
}

// The geometry code of a simple element of each kind (FL and BO are decided elsewhere).
int kindGeometry(int kind)
{
    switch (kind) {
    case sicadLI: case sicadLY: case sicadSN:
        return VKX_GEOM_LINE;
    case sicadTX: case sicadKR: case sicadPG: case sicadSY: case sicadFR: case sicadTP: case sicadTF: case sicadTA:
    case sicadMT: case sicadMM: case sicadPA: case sicadPI: case sicadPR: case sicadPM: case sicadQD:
    case sicadFI: case sicadGE: case sicadPK:
        return VKX_GEOM_POINT;
    default:
        return VKX_GEOM_UNDEFINED;
    }
}

const char* const kGeometryAttributes[] = {"W", "TXT", "H", "M", "R"};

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

void SICADScanner::log(int number, std::initializer_list<std::string> params)
{
    if (!log_)
        return;
    params_.clear();
    for (const std::string& param : params)
        params_.append(param.c_str());
    log_->logMessage(number, params_, VKX_LOG_INFORM);
}

bool SICADScanner::openFileSet(const std::string& datasetName)
{
    if (fileSet_.count() == 0)
        fileSet_.buildList(datasetName, ".001");
    const bool ok = fileSet_.openAll();
    if (ok)
        for (std::uint32_t n = 0; n < fileSet_.count(); ++n)
            log(sicadMsgVolumeOpened, {fileSet_.fileName(n)});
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
    return true;
}

void SICADScanner::startVolume(std::uint32_t number)
{
    fileSet_.select(number);
    nextHeader_.reset();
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
    std::string header;
    std::string_view line;
    for (;;) {
        element = SICADElement();
        if (nextHeader_) {
            header = std::move(*nextHeader_);
            nextHeader_.reset();
            line = header;
            element.offset = nextHeaderOffset_;
            element.line = nextHeaderLine_;
        } else {
            element.offset = reader->position();
            if (!reader->readTextLine(line, scratch_))
                return false;
            element.line = ++lineNumber_;
        }
        const SICADLineKind kind = sicadLineKind(line);
        if (kind == SICADLineKind::blank || kind == SICADLineKind::separator)
            continue;
        if (kind == SICADLineKind::other || !sicadParseHeader(line, element)) {
            if (!schemaScanned_)
                log(sicadMsgLineSkipped, {fileSet_.currentName(), std::to_string(element.line)});
            continue;
        }
        readBlock(*reader, element, true);
        return true;
    }
}

bool SICADScanner::readBlock(tvuFileReader& reader, SICADElement& element, bool keepNext)
{
    SICADBlockParser parser(element);
    std::string_view line;
    for (;;) {
        const std::int64_t offset = reader.position();
        if (!reader.readTextLine(line, scratch_))
            break;
        ++lineNumber_;
        bool consumed = true;
        if (!parser.feed(line, consumed)) {
            if (!consumed && keepNext) {
                nextHeader_ = std::string(line);
                nextHeaderOffset_ = offset;
                nextHeaderLine_ = lineNumber_;
            }
            break;
        }
    }
    parser.finish();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Index pass and definitions

bool SICADScanner::indexVolumes()
{
    if (indexed_)
        return indexOk_;
    bool ok = true;
    std::int64_t start = 0;
    std::uint64_t total = 0;
    std::string_view line, enumText;
    for (std::uint32_t n = 0; n < fileSet_.count(); ++n) {
        fileSet_.setStartOffset(start, n);
        startVolume(n);
        tvuFileReader* reader = fileSet_.current();
        std::uint64_t records = 0;
        while (reader) {
            const std::int64_t offset = reader->position();
            if (!reader->readTextLine(line, scratch_))
                break;
            ++lineNumber_;
            const SICADLineKind kind = sicadLineKind(line);
            if (kind == SICADLineKind::typeRecord)
                ++records;
            if (kind != SICADLineKind::element)
                continue;
            ++records;
            if (findEnum(line, enumText))
                addToIndex(enumText, start + offset);
        }
        if (readFailed())
            ok = false;
        logIndexed(n, records);
        total += records;
        if (reader)
            start += reader->position();
    }
    logSetIndexed(total);
    indexed_ = true;
    line_.reset();
    arc_.reset();
    surface_.reset();
    ready_.clear();
    return ok;
}

void SICADScanner::addToIndex(std::string_view enumText, std::int64_t setOffset)
{
    std::uint64_t number = 0;
    if (enumNumber(enumText, number))
        numberIndex_.emplace(number, setOffset);
    else
        textIndex_.emplace(enumText, setOffset);
}

const std::int64_t* SICADScanner::findInIndex(std::string_view enumText) const
{
    std::uint64_t number = 0;
    if (enumNumber(enumText, number)) {
        const auto found = numberIndex_.find(number);
        return found == numberIndex_.end() ? nullptr : &found->second;
    }
    const auto found = textIndex_.find(std::string(enumText));
    return found == textIndex_.end() ? nullptr : &found->second;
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

bool SICADScanner::scanSchemaVolume(std::int64_t start, std::uint64_t& records)
{
    tvuFileReader* reader = fileSet_.current();
    SICADRecord* record = nullptr; // where the names of the current block go
    SICADHeaderView header;
    SICADRecord* lastRecord = nullptr; // records stay where they are in the table
    std::string lastKind;
    bool inList = false;
    std::string_view line;
    const auto add = [&](SICADRecord* to, std::string_view name, const char* columnType) {
        if (!to->has(name)) {
            const std::string text(name);
            to->addAttribute(text.c_str(), columnType ? columnType : sicadColumnType(catalogue_, text).c_str());
        }
    };
    // Most records of a type carry the same names: the names of a record are gathered and looked at
    // only when the record type has not shown that list before.
    std::string names;
    const auto flush = [&] {
        if (record && !names.empty()) {
            names.append(record->typeName().c_str());
            if (seenNameLists_.insert(names).second) {
                for (std::size_t at = 0, end; (end = names.find('\n', at)) != std::string::npos; at = end + 1)
                    add(record, std::string_view(names).substr(at, end - at), nullptr);
            }
        }
        names.clear();
    };
    const auto note = [&](std::string_view name) {
        names.append(name);
        names.push_back('\n');
    };
    for (;;) {
        const std::int64_t offset = reader ? reader->position() : 0;
        if (!reader || !reader->readTextLine(line, scratch_))
            break;
        ++lineNumber_;
        const std::string_view content = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
        if (inList) {
            if (content.size() < line.size() && !content.empty())
                continue; // a value of the FLD list
            inList = false;
            if (content.empty())
                continue;
        }
        const SICADLineKind kind = sicadLineKind(line);
        if (kind == SICADLineKind::element || kind == SICADLineKind::typeRecord) {
            flush();
            ++records;
            const bool parsed = sicadScanHeader(line, header);
            if (parsed && !header.isTypeRecord && !header.enumText.empty())
                addToIndex(header.enumText, start + offset);
            if (!parsed) {
                log(sicadMsgLineSkipped, {fileSet_.currentName(), std::to_string(lineNumber_)});
                record = nullptr;
                continue;
            }
            if (complexHandling_ && !strokeArcs_ && !header.isTypeRecord && header.level > 1 &&
                sicadKindCode(std::string(header.type)) == sicadBO) {
                log(sicadMsgFrame);
                log(sicadMsgArcsNotStroked);
                log(sicadMsgFrame);
                return false;
            }
            const std::string_view recordKind = header.isTypeRecord ? header.type : header.type.substr(0, 2);
            if (!lastRecord || lastKind != recordKind) {
                lastKind = recordKind;
                lastRecord = &schema_.recordFor(lastKind, complexHandling_);
            }
            record = lastRecord;
            if (!header.isTypeRecord) {
                add(record, "ETYP", "char(5)");
                header.forEachField([&](std::string_view name, std::string_view) { note(name); });
            }
            continue;
        }
        if (kind == SICADLineKind::separator) {
            flush();
            record = nullptr;
            continue;
        }
        if (!record) {
            if (kind == SICADLineKind::other)
                log(sicadMsgLineSkipped, {fileSet_.currentName(), std::to_string(lineNumber_)});
            continue;
        }
        std::size_t end = 0;
        while (end < content.size() && content[end] != ' ' && content[end] != '\t' && content[end] != '=' &&
               content[end] != '*')
            ++end;
        const std::string_view name = content.substr(0, end);
        if (name.empty() || name == "X" || name == "Y" || name == "XD" || name == "YD")
            continue;
        if (name == "FLD") {
            inList = true;
            continue;
        }
        note(name);
    }
    flush();
    return true;
}

// The schema pass indexes the set as it goes, so that a data pass on the same reader need not.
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
        if (!scanSchemaVolume(start, records))
            return false;
        if (readFailed())
            ok = false;
        logIndexed(n, records);
        total += records;
        if (const tvuFileReader* reader = fileSet_.current())
            start += reader->position();
    }
    logSetIndexed(total);
    indexed_ = true;
    indexOk_ = ok;
    // The data pass reads the same lines again; what was skipped is told once.
    schemaScanned_ = true;
    return ok;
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
    feature.setAttribute("vkx_geometry{0}", geometry.c_str());
}

// ---------------------------------------------------------------------------------------------
// Data pass

int SICADScanner::next(IVKXFeature& feature, int& end)
{
    int status = 0;
    SICADFeature assembled;
    end = nextFeature(assembled, status) ? 0 : 1;
    if (!end)
        fill(feature, assembled);
    return status;
}

bool SICADScanner::nextFeature(SICADFeature& feature, int& status)
{
    status = 0;
    if (!dataStarted_) {
        dataStarted_ = true;
        startVolume(0);
    }
    SICADElement element;
    while (ready_.empty() && !dataEnded_) {
        if (readElement(element)) {
            process(element);
            continue;
        }
        if (readFailed())
            status = sicadMsgReadError;
        if (fileSet_.currentNumber() + 1 < fileSet_.count()) {
            startVolume(fileSet_.currentNumber() + 1);
            log(sicadMsgNextVolume, {fileSet_.currentName()});
            continue;
        }
        closeComposites(0);
        dataEnded_ = true;
    }
    if (ready_.empty())
        return false;
    feature = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

void SICADScanner::fill(IVKXFeature& feature, const SICADFeature& source)
{
    feature.setFeatureType(source.type.c_str());
    feature.setGeometryType(source.geometry);
    feature.setDimension(2);
    for (const auto& [name, value] : source.attributes)
        feature.setAttribute(name.c_str(), value.c_str());
    if (source.startAngle)
        feature.setAttribute("SICAD_STA", *source.startAngle);
    for (const SICADPoint& p : source.coordinates)
        feature.addCoordinate(p.x, p.y, 0.0);
}

SICADValues SICADScanner::elementAttributes(SICADElement& element) const
{
    SICADValues values = std::move(element.fields);
    const bool arcOrCircle = element.kindCode == sicadBO || element.kindCode == sicadKR;
    for (auto& [name, value] : element.attributes) {
        if (arcOrCircle && name == "R")
            values.emplace_back("SICAD_SAX", value);
        if (element.kindCode == sicadBO && name == "W")
            value = sicadFormat(std::fabs(sicadParseNumber(value)));
        values.emplace_back(std::move(name), std::move(value));
    }
    element.fields.clear();
    element.attributes.clear();
    return values;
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
    const unsigned level = element.isTypeRecord ? 1 : element.level;
    closeComposites(level);
    const int kind = element.isTypeRecord ? sicadNoKind : element.kindCode;
    if (element.isTypeRecord) {
        emitSimple(element);
        return;
    }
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
        line_ = OpenLine{std::move(element), {}};
        return;
    }
    if (kind == sicadBO) {
        if (arc_)
            finishArc();
        arc_ = OpenArc{std::move(element), {}};
        const SICADElement& arc = arc_->element;
        if (!arc.points.empty())
            arc_->arc.centre = arc.points.front();
        if (const char* r = valueOf(arc.attributes, "R"))
            arc_->arc.radius = sicadParseNumber(r);
        if (const char* w = valueOf(arc.attributes, "W"))
            arc_->arc.sweep = sicadParseNumber(w);
        return;
    }
    if (kind == sicadFL && complexHandling_) {
        if (surface_)
            finishSurface();
        surface_ = OpenSurface{std::move(element), {}, {}, {}};
        return;
    }
    emitSimple(element);
}

std::optional<SICADPoint> SICADScanner::pointOf(const SICADElement& element)
{
    if (!element.points.empty())
        return element.points.front();
    if (!element.hasAttributeLines && element.hasEnum)
        return referencedPoint(element.enumText);
    return std::nullopt;
}

// The first coordinate pair of the first record that carries the ENUM; reading then resumes where it
// was.
std::optional<SICADPoint> SICADScanner::referencedPoint(const std::string& enumText)
{
    const std::int64_t* found = findInIndex(enumText);
    tvuFileReader* resumeReader = fileSet_.current();
    if (!found || !resumeReader)
        return std::nullopt;
    const std::uint32_t resumeVolume = fileSet_.currentNumber();
    const std::int64_t resumeOffset = resumeReader->position();
    const std::uint64_t resumeLine = lineNumber_;

    std::optional<SICADPoint> point;
    fileSet_.selectByOffset(*found);
    tvuFileReader* reader = fileSet_.current();
    std::string header;
    if (reader && reader->seek(*found - fileSet_.currentStartOffset()) && reader->readTextLine(header)) {
        SICADElement target;
        if (sicadLineKind(header) == SICADLineKind::element && sicadParseHeader(header, target)) {
            readBlock(*reader, target, false);
            if (!target.points.empty())
                point = target.points.front();
        }
    }
    fileSet_.select(resumeVolume);
    resumeReader->seek(resumeOffset);
    lineNumber_ = resumeLine;
    return point;
}

void SICADScanner::emitSimple(SICADElement& element)
{
    SICADFeature feature;
    feature.type = element.isTypeRecord ? element.type : element.kind;
    feature.geometry = element.isTypeRecord ? VKX_GEOM_UNDEFINED : kindGeometry(element.kindCode);
    if (!element.isTypeRecord && element.kindCode == sicadFL)
        feature.geometry = VKX_GEOM_POINT;
    feature.attributes = elementAttributes(element);
    if (!element.isTypeRecord && element.kindCode == sicadPG) {
        if (const auto point = pointOf(element))
            feature.coordinates.push_back(*point);
    } else {
        feature.coordinates = std::move(element.points);
    }
    const std::string schemaType = feature.type;
    emit(std::move(feature), schemaType, element);
}

void SICADScanner::finishLine()
{
    OpenLine line = std::move(*line_);
    line_.reset();
    std::vector<SICADPoint> points;
    if (!line.ends.empty())
        points.push_back(line.ends[0]);
    if (line.element.kindCode != sicadLI) {
        const std::vector<double>& values = line.element.fieldValues;
        for (std::size_t i = 0; i + 1 < values.size(); i += 2)
            points.push_back({values[i], values[i + 1]});
    }
    if (line.ends.size() > 1)
        points.push_back(line.ends[1]);
    if (surface_ && line.element.level > surface_->element.level) {
        addMember(std::move(points));
        return;
    }
    SICADFeature feature;
    feature.type = line.element.kind;
    feature.geometry = VKX_GEOM_LINE;
    feature.attributes = elementAttributes(line.element);
    feature.coordinates = std::move(points);
    emit(std::move(feature), line.element.kind, line.element);
}

void SICADScanner::finishArc()
{
    OpenArc open = std::move(*arc_);
    arc_.reset();
    const SICADArcGeometry geometry = sicadArcGeometry(open.arc, strokeArcs_, deviation_);
    if (surface_ && open.element.level > surface_->element.level) {
        if (geometry.stroked)
            addMember(geometry.points);
        else if (open.arc.ends.size() == 2)
            addMember(open.arc.ends);
        return;
    }
    SICADFeature feature;
    feature.type = open.element.kind;
    feature.attributes = elementAttributes(open.element);
    if (open.arc.centre && open.arc.radius && open.arc.ends.size() == 2 &&
        sicadStartAngle(*open.arc.centre, *open.arc.radius, open.arc.ends[0]))
        feature.startAngle = geometry.startAngle;
    feature.attributes.emplace_back("SICAD_ROT", "0");
    if (geometry.stroked) {
        feature.geometry = VKX_GEOM_LINE;
        feature.coordinates = geometry.points;
    } else if (open.arc.centre) {
        feature.geometry = VKX_GEOM_POINT;
        feature.coordinates.push_back(*open.arc.centre);
    }
    emit(std::move(feature), open.element.kind, open.element);
}

namespace {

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
    OpenSurface surface = std::move(*surface_);
    surface_.reset();
    if (!surface.ringMembers.empty())
        surface.rings.push_back(joinMembers(surface.ringMembers));
    SICADFeature feature;
    feature.type = surface.element.kind;
    feature.attributes = elementAttributes(surface.element);
    feature.geometry = surface.rings.empty()       ? VKX_GEOM_UNDEFINED
                       : surface.rings.size() == 1 ? VKX_GEOM_POLYGON
                                                   : VKX_GEOM_DONUT;
    for (const auto& ring : surface.rings)
        feature.coordinates.insert(feature.coordinates.end(), ring.begin(), ring.end());
    emit(std::move(feature), surface.element.kind, surface.element);
}

// Attributes that the schema lists and the element did not carry get the column's default (never
// the coordinates). Features of a type mostly carry the same names, so the defaults are kept by type
// and list of names.
void SICADScanner::emit(SICADFeature feature, const std::string& schemaType, const SICADElement&)
{
    std::string& key = defaultsKey_;
    key.assign(schemaType);
    for (const auto& attribute : feature.attributes) {
        key.push_back('\n');
        key.append(attribute.first);
    }
    const auto cached = defaultsCache_.find(key);
    const SICADValues& defaults = cached != defaultsCache_.end() ? cached->second : missingDefaults(feature, schemaType, key);
    feature.attributes.insert(feature.attributes.end(), defaults.begin(), defaults.end());
    ready_.push_back(std::move(feature));
}

const SICADValues& SICADScanner::missingDefaults(const SICADFeature& feature, const std::string& schemaType,
                                                 const std::string& key)
{
    static const SICADValues none;
    const SICADRecord* record = schema_.record(schemaType);
    if (!record)
        return none;
    std::vector<std::string_view> present;
    present.reserve(feature.attributes.size());
    for (const auto& attribute : feature.attributes)
        present.emplace_back(attribute.first);
    std::sort(present.begin(), present.end());
    SICADValues defaults;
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
        defaults.emplace_back(name, value);
    }
    // Bounded, for input that gives every feature names of its own.
    if (defaultsCache_.size() >= 10000)
        defaultsCache_.clear();
    return defaultsCache_.emplace(key, std::move(defaults)).first->second;
}

#include "SICADFormatter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "SICADArc.h"
#include "SICADElement.h"
#include "SICADMessages.h"
#include "SICADText.h"
#include "tvNumbers.h"
#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"

namespace {

// Default attribute lists by element kind.
const std::map<int, std::vector<std::string>>& layoutTemplates()
{
    static const std::map<int, std::vector<std::string>> templates = {
        {sicadTX, {"X", "Y", "N", "H", "W", "A", "M", "TXT", "POINTER"}},
        {sicadKR, {"X", "Y", "R", "POINTER"}},
        {sicadBO, {"X", "Y", "R", "W", "POINTER"}},
        {sicadSY, {"NAM", "X", "Y", "W", "F", "S", "X1", "Y1", "X2", "Y2", "POINTER"}},
        {sicadPG, {"X", "Y", "PKZ", "PNR", "POINTER"}},
        {sicadLY, {"NAM", "N", "FLD", "POINTER"}},
        // SN lines are read as LY lines are; they are written the same way, so that none is lost.
        {sicadSN, {"NAM", "N", "FLD", "POINTER"}},
        {sicadFL, {"NAM", "X", "Y", "W", "SA", "FLA", "POINTER"}},
        {sicadFR, {"X", "Y", "NR1", "NR2", "H", "RNR", "SFK", "NO8", "FRI", "POINTER"}},
        {sicadTA, {"X", "Y", "HTH", "W", "A", "M", "VWS", "POINTER"}},
        {sicadOB, {"X", "Y", "ONR", "POINTER"}},
    };
    return templates;
}

const char* const kToCome = "to come";

bool isHeaderName(const std::string& rest)
{
    return rest == "EB" || rest == "SM" || rest == "ST";
}

std::string valueText(const tvtString& s)
{
    return s.c_str();
}

bool isBlankValue(const tvtString& value)
{
    tvtString trimmed(value);
    trimmed.trimRight();
    return trimmed.length() == 0;
}

bool isCoordinateName(const std::string& shortName)
{
    return shortName == "X" || shortName == "Y" || shortName == "XD" || shortName == "YD";
}

// The value as it must stand on its line for the reader to take it back unchanged: between
// apostrophes when the reader would otherwise cut an apostrophe or leading blanks, or decode it.
std::string lineValue(const std::string& shortName, const std::string& value)
{
    const bool kept = (value.empty() || (value.front() != ' ' && value.front() != '\t')) &&
                      sicadAttributeValue(shortName, value) == value;
    return kept ? value : "'" + value + "'";
}

// A value of the feature by the writer's name ("sicad_R"), the reader's ("R") or as an attribute of
// the geometry ("vkx_geomattr{0}.R").
bool featureValue(tvuFeature& feature, const std::string& name, tvtString& value)
{
    if (feature.getAttribute(name.c_str(), value))
        return true;
    const std::size_t cut = name.find('_');
    if (cut == std::string::npos)
        return false;
    const std::string plain = name.substr(cut + 1);
    return feature.getAttribute(plain.c_str(), value) ||
           feature.getAttribute(("vkx_geomattr{0}." + plain).c_str(), value);
}

// The first of the names the feature holds as a number.
bool featureNumber(tvuFeature& feature, std::initializer_list<const char*> names, double& value)
{
    for (const char* name : names) {
        if (feature.getAttribute(name, value))
            return true;
        tvtString text;
        if (feature.getAttribute(name, text) && !isBlankValue(text)) {
            value = sicadParseNumber(text.c_str());
            return true;
        }
    }
    return false;
}

// A value the geometry needs: added when the layout lacks the name, set when its value is blank.
void setGeometryValue(SICADRecord& record, const char* name, const tvtString& value)
{
    if (!record.addAttribute(name, value) && isBlankValue(record.attributeValue(name)))
        record.setAttribute(name, value);
}

std::vector<SICADPoint> plainPoints(const std::vector<tvtCoordinate>& vertices)
{
    std::vector<SICADPoint> points;
    points.reserve(vertices.size());
    for (const tvtCoordinate& c : vertices)
        points.push_back({c.x(), c.y()});
    return points;
}

} // namespace

SICADFormatter::SICADFormatter(tvuMessage& messages, Warning warning)
    : messages_(messages), warning_(std::move(warning))
{
}

bool SICADFormatter::openOutput(const std::string& fileName)
{
    fileName_ = fileName;
    output_.reset();
    if (!staged_.create(fileName)) {
        messages_.setError(sicadNoteCannotCreate, fileName.c_str(), staged_.error().c_str());
        return false;
    }
    output_ = std::make_unique<tvuFileWriter>();
    if (!output_->attach(staged_.descriptor())) {
        messages_.setError(sicadNoteCannotCreate, fileName.c_str(), output_->errorText().c_str());
        discard();
        return false;
    }
    failed_ = false;
    return true;
}

bool SICADFormatter::close()
{
    if (!output_)
        return false;
    bool ok = output_->close() && !output_->hasError() && !failed_;
    if (!ok && !failed_) {
        const tvtString& reason = output_->errorText();
        messages_.setError(sicadNoteWriteFailed, fileName_.c_str(), reason.length() > 0 ? reason.c_str() : std::strerror(EIO));
    }
    output_.reset();
    if (ok && !staged_.commit()) {
        ok = false;
        messages_.setError(sicadNoteWriteFailed, fileName_.c_str(), staged_.error().c_str());
    }
    staged_.discard();
    return ok;
}

void SICADFormatter::discard()
{
    output_.reset();
    staged_.discard();
}

void SICADFormatter::line(const std::string& text)
{
    if (output_) {
        output_->write(text.c_str());
        output_->write("\r\n");
    }
}

bool SICADFormatter::refuse(int note, const std::vector<std::string>& arguments)
{
    std::vector<tvtString> list;
    for (const std::string& a : arguments)
        list.emplace_back(a.c_str());
    messages_.setError(note, list);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Definitions and value records

bool SICADFormatter::addDefinition(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return refuse(sicadNoteBadEtyp, {"sicad_etyp", ""});
    const std::string& type = words[1];
    const int kind = sicadKindCode(type);
    if (kind == sicadNoKind)
        return refuse(sicadNoteNoKind, {type});
    if (words.size() < 3 || words[2] != "sicad_etyp")
        return refuse(sicadNoteBadEtyp, {"sicad_etyp", type});
    const std::string expected = "SICAD_" + type.substr(0, 2);
    const std::size_t underscore = words.size() < 4 ? std::string::npos : words[3].find('_');
    if (underscore == std::string::npos)
        return refuse(sicadNoteBadKindReference, {words.size() < 4 ? "" : words[3], words[2], type, expected});
    if (words[3].substr(underscore + 1) != type.substr(0, 2))
        return refuse(sicadNoteKindMismatch, {type, words[3].substr(underscore + 1)});

    SICADRecord main, head, satz, childHead, childBody, working;
    main.setType(type.c_str(), false);
    head.setType((type + "_HEAD").c_str(), false);
    satz.setType((type + "_SATZ").c_str(), false);
    childHead.setType((type + "_child_head").c_str(), false);
    childBody.setType((type + "_child_body").c_str(), false);
    if (kind == sicadLI || kind == sicadBO) {
        childBody.addAttribute("child_X", "float");
        childBody.addAttribute("child_Y", "float");
    }
    // Name and column type pairs; a last name without a type carries nothing.
    for (std::size_t i = 4; i + 1 < words.size(); i += 2) {
        const std::string& name = words[i];
        const std::string& columnType = words[i + 1];
        const std::string start = name.substr(0, 5);
        const std::string rest = name.size() > 6 ? name.substr(6) : "";
        if (name == "OB_element_of" || name == "start_angle")
            continue;
        if (start == "satz_")
            satz.addAttribute(name.c_str(), columnType.c_str());
        else if (start == "sicad")
            (isHeaderName(rest) ? head : working).addAttribute(name.c_str(), columnType.c_str());
        else if (start == "child")
            (isHeaderName(rest) ? childHead : childBody).addAttribute(name.c_str(), columnType.c_str());
        else
            return refuse(sicadNoteBadAttribute, {name, type});
    }
    const auto found = layoutTemplates().find(kind);
    if (found != layoutTemplates().end()) {
        for (const std::string& n : found->second) {
            const bool always = n == "X" || n == "Y" || n == "FLD";
            if (always || working.hasAttribute(("sicad_" + n).c_str()))
                main.addAttribute(("sicad_" + n).c_str(), kToCome);
        }
    }
    // The attributes the definition names beyond the kind's default list (all of them for a kind
    // without one) follow it, so that they are not lost.
    for (const std::string& name : working.order())
        if (!main.hasAttribute(name.c_str()))
            main.addAttribute(name.c_str(), kToCome);
    for (const SICADRecord* record : {&main, &head, &satz, &childHead, &childBody})
        definitions_.addRecord(*record);
    return true;
}

bool SICADFormatter::addMapping(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return true;
    const tvtString name = (words[1] + "_MAP").c_str();
    for (std::size_t i = 2; i + 1 < words.size(); i += 2)
        mappings_.addAttribute(name, words[i].c_str(), words[i + 1].c_str(), false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Values

void SICADFormatter::fillRecord(SICADRecord& record, tvuFeature& feature, const std::string& type, int part,
                                bool aggregatePart)
{
    const SICADRecord* map = mappings_.record((type + "_MAP").c_str());
    for (const std::string& name : std::vector<std::string>(record.order())) {
        tvtString value;
        const tvtString mapped = map ? map->attributeValue(name.c_str()) : tvtString();
        if (aggregatePart) {
            value = mapped;
            if (value.length() > 0 && value.at(0) == '%') {
                const std::string attribute = "attributes{" + std::to_string(part) + "}." + (value.c_str() + 1);
                if (!feature.getAttribute(attribute.c_str(), value))
                    value = "";
            }
        } else if (!featureValue(feature, name, value)) {
            value = mapped;
        }
        record.setAttribute(name.c_str(), value);
        if (name == "sicad_POINTER")
            pointer_ = value.c_str();
    }
}

SICADFormatter::Filled SICADFormatter::fillRecords(tvuFeature& feature, const std::string& type, int part,
                                                   bool aggregatePart)
{
    Filled filled;
    const std::pair<SICADRecord*, const char*> layouts[] = {{&filled.main, ""},
                                                            {&filled.head, "_HEAD"},
                                                            {&filled.satz, "_SATZ"},
                                                            {&filled.childHead, "_child_head"},
                                                            {&filled.childBody, "_child_body"}};
    for (const auto& [record, suffix] : layouts) {
        if (const SICADRecord* layout = definitions_.record((type + suffix).c_str()))
            *record = *layout;
        else
            record->setType((type + suffix).c_str(), false);
        fillRecord(*record, feature, type, part, aggregatePart);
    }
    return filled;
}

// ---------------------------------------------------------------------------------------------
// Record texts

void SICADFormatter::elementHeader(const std::string& type)
{
    line("ETYP=" + sicadOneLine(type) + " STU=" + std::to_string(level_) + " ENUM=" + std::to_string(enumCounter_) +
         " EB=" + sicadOneLine(header_.eb) + " SM=" + sicadOneLine(header_.sm) + " ST=" + sicadOneLine(header_.st));
}

void SICADFormatter::takeHeader(const SICADRecord& record, const char* prefix)
{
    // A listed field without a value keeps the default: "EB=" alone would say nothing.
    const std::string p = prefix;
    const auto take = [&](const char* name, std::string& field) {
        const std::string value = valueText(record.attributeValue((p + name).c_str()));
        if (!value.empty())
            field = value;
    };
    take("_EB", header_.eb);
    take("_SM", header_.sm);
    take("_ST", header_.st);
}

void SICADFormatter::attributeLines(const SICADRecord& record, const char* prefix, const SICADRecord& satz,
                                    const std::vector<tvtCoordinate>& points)
{
    const std::size_t prefixLength = std::strlen(prefix);
    for (const std::string& name : record.order()) {
        if (name.compare(0, prefixLength, prefix) != 0)
            continue;
        const std::string shortName = name.size() > 6 ? name.substr(6) : "";
        const std::string value = sicadOneLine(valueText(record.attributeValue(name.c_str())));
        // An empty coordinate line would read as 0.
        if (isCoordinateName(shortName) && isBlankValue(value.c_str()))
            continue;
        if (shortName == "FLD") {
            if (points.empty())
                continue;
            line("FLD " + sicadFormat(points[0].x()));
            line("    " + sicadFormat(points[0].y()));
            for (std::size_t i = 1; i < points.size(); ++i) {
                line("    " + sicadFormat(points[i].x()));
                line("    " + sicadFormat(points[i].y()));
            }
            continue;
        }
        std::string text = sicadOneLine(shortName) + " " + (shortName == "POINTER" ? value : lineValue(shortName, value));
        if (shortName == "POINTER") {
            pointer_ = value;
            const std::int32_t wanted = tvParseInt(satz.attributeValue("satz_key").c_str());
            std::int32_t taken = 0;
            for (const std::string& entry : satz.order()) {
                if (taken >= wanted)
                    break;
                if (entry == "satz_key")
                    continue;
                text += " " + sicadOneLine(valueText(satz.attributeValue(entry.c_str())));
                ++taken;
            }
        }
        line(text);
    }
}

void SICADFormatter::closingBlock(const SICADRecord& satz)
{
    line("SATZTYP " + sicadOneLine(pointer_));
    for (const std::string& name : satz.order()) {
        if (name == "satz_key")
            continue;
        const std::string shortName = sicadOneLine(name.size() > 5 ? name.substr(5) : "");
        line(shortName + " " + lineValue(shortName, sicadOneLine(valueText(satz.attributeValue(name.c_str())))));
    }
}

void SICADFormatter::setPoint(SICADRecord& record, const tvtCoordinate& c)
{
    const tvtString x = sicadFormat(c.x()).c_str(), y = sicadFormat(c.y()).c_str();
    for (const char* prefix : {"sicad", "child"}) {
        const std::string p = prefix;
        const tvtString nameX = (p + "_X").c_str(), nameY = (p + "_Y").c_str();
        if (p == "sicad" && !record.hasAttribute(nameX))
            record.addAttribute(nameX, x);
        if (p == "sicad" && !record.hasAttribute(nameY))
            record.addAttribute(nameY, y);
        if (record.hasAttribute(nameX) && isBlankValue(record.attributeValue(nameX))) {
            record.setAttribute(nameX, x);
            if (!record.setAttribute(nameY, y))
                record.addAttribute(nameY, y);
        }
    }
}

// End points of LI lines and of arcs: a point written before as a PG element is referred to by its
// ENUM alone.
void SICADFormatter::childPoints(const tvtCoordinate& start, const tvtCoordinate& end, SICADRecord& childBody,
                                 const SICADRecord& satz)
{
    ++level_;
    for (const tvtCoordinate& c : {start, end}) {
        const auto known = registry_.find({c.x(), c.y()});
        std::uint32_t number;
        if (known != registry_.end()) {
            number = known->second;
        } else {
            number = ++enumCounter_;
            childBody.setAttribute("child_X", "");
            setPoint(childBody, c);
        }
        const std::uint32_t saved = enumCounter_;
        enumCounter_ = number;
        elementHeader("PG");
        enumCounter_ = saved;
        if (known == registry_.end())
            attributeLines(childBody, "child", satz, {});
        shortSeparator();
    }
    --level_;
}

// End points of LY lines and open polygon rings, always written out in full.
void SICADFormatter::lineEnds(const tvtCoordinate& start, const tvtCoordinate& end, const SICADRecord& childBody,
                              const SICADRecord& satz)
{
    ++level_;
    SICADRecord working;
    working.addAttribute("child_X", "");
    working.addAttribute("child_Y", "");
    working.copyFrom(childBody);
    working.setAttribute("child_X", "");
    setPoint(working, start);
    ++enumCounter_;
    elementHeader("PG");
    attributeLines(working, "child", satz, {});
    shortSeparator();
    working.setAttribute("child_X", "");
    setPoint(working, end);
    ++enumCounter_;
    elementHeader("PG");
    attributeLines(working, "child", satz, {});
    --level_;
}

// ---------------------------------------------------------------------------------------------
// Features

void SICADFormatter::dropped(const std::string& type, const char* what)
{
    if (warning_)
        warning_(sicadNoteGeometryDropped, {type, what});
    else
        messages_.setNote(sicadNoteGeometryDropped, type.c_str(), what);
}

// Part of the geometry that the element kind cannot hold.
void SICADFormatter::notHeld(const std::string& what)
{
    const std::string number = std::to_string(enumCounter_);
    if (warning_)
        warning_(sicadNoteNotHeld, {number, written_, what});
    else
        messages_.setNote(sicadNoteNotHeld, number.c_str(), written_.c_str(), what.c_str());
}

// The reader keeps the full element type ("PK01") in ETYP and makes its kind ("PK") the feature type:
// that element type is written again when it names an element of the same kind.
std::string SICADFormatter::elementType(tvuFeature& feature, const std::string& type)
{
    tvtString etyp;
    if (!feature.getAttribute("ETYP", etyp) && !feature.getAttribute("sicad_ETYP", etyp))
        return type;
    const std::string full = etyp.c_str();
    const bool fits = full.size() >= 2 && full.compare(0, 2, type, 0, 2) == 0 &&
                      full.find_first_of(" \t=*\r\n") == std::string::npos &&
                      std::none_of(full.begin(), full.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return fits ? full : type;
}

bool SICADFormatter::write(tvuFeature& feature)
{
    ++enumCounter_;
    separator();
    tvtString typeText;
    feature.getFeatureType(typeText);
    const std::string type = typeText.c_str();
    const bool object = type.compare(0, 2, "OB") == 0;

    std::vector<std::string> types{type};
    std::vector<Filled> filled{fillRecords(feature, type, -1, false)};
    std::vector<std::unique_ptr<tvtShape>> shapes;
    if (object) {
        for (int n = 0;; ++n) {
            std::unique_ptr<tvtShape> shape = feature.getShape(n);
            if (!shape || n >= 100000)
                break;
            tvtString partType;
            if (!feature.getAttribute(("attributes{" + std::to_string(n) + "}.type").c_str(), partType)) {
                dropped(type, "aggregate part without a type");
                continue;
            }
            types.emplace_back(partType.c_str());
            filled.push_back(fillRecords(feature, partType.c_str(), n, true));
            shapes.push_back(std::move(shape));
        }
    } else {
        shapes.push_back(feature.getShape(-1));
    }

    const SICADRecord satz = filled.front().satz;
    for (std::size_t i = 0; i < types.size(); ++i) {
        header_ = Header();
        takeHeader(filled[i].head, "sicad");
        if (object && types[i].compare(0, 2, "OB") != 0)
            ++level_;
        // An object's parts name their own types; the object itself keeps its full element type.
        written_ = object && i > 0 ? types[i] : elementType(feature, types[i]);
        elementHeader(written_);
        if (object && i == 0) {
            attributeLines(filled[i].main, "sicad", filled[i].satz, {});
            shortSeparator();
        } else {
            const tvtShape* shape = object ? shapes[i - 1].get() : shapes[0].get();
            writePart(feature, types[i], shape, filled[i]);
            if (level_ > 1) {
                shortSeparator();
                --level_;
            }
        }
        if (object && i + 1 < types.size())
            ++enumCounter_;
    }
    if (satz.count() > 0)
        closingBlock(satz);
    if (output_ && output_->hasError() && !failed_) {
        failed_ = true;
        messages_.setError(sicadNoteWriteFailed, fileName_.c_str(), output_->errorText().c_str());
    }
    return !failed_;
}

void SICADFormatter::writePart(tvuFeature& feature, const std::string& type, const tvtShape* shape, Filled& filled)
{
    const int kind = sicadKindCode(type);
    if (!shape || shape->isEmpty()) {
        attributeLines(filled.main, "sicad", filled.satz, {});
        shortSeparator();
        return;
    }
    switch (shape->type()) {
    case tvTypePoint:
        writePoint(feature, kind, shape->point(), filled);
        return;
    case tvTypeLineString:
        writeLine(feature, kind, static_cast<const tvtPolyline*>(shape)->vertices(), filled);
        return;
    case tvTypePolygon:
        writePolygon(*shape, filled);
        return;
    default:
        dropped(type, tvTypeName(shape->type()).c_str());
    }
}

void SICADFormatter::writePoint(tvuFeature& feature, int kind, const tvtCoordinate& c, Filled& filled)
{
    const std::vector<tvtCoordinate> none;
    setPoint(filled.main, c);
    switch (kind) {
    case sicadBO:
        writeArc(feature, c, filled);
        return;
    case sicadKR: {
        tvtString radius;
        if (featureValue(feature, "sicad_R", radius))
            setGeometryValue(filled.main, "sicad_R", radius);
        attributeLines(filled.main, "sicad", filled.satz, none);
        return;
    }
    case sicadPG:
        registry_.emplace(std::make_pair(c.x(), c.y()), enumCounter_);
        attributeLines(filled.main, "sicad", filled.satz, none);
        return;
    default:
        setPoint(filled.childBody, c);
        attributeLines(filled.main, "sicad", filled.satz, none);
        shortSeparator();
    }
}

// An arc about its centre: its radius and sweep lines, then its end points from the radius, the start
// angle and the sweep. The reader gives an arc its start angle counter-clockwise and its sweep as a
// length; a negative start angle then tells a clockwise arc, which is written clockwise again so that
// it reads back with the same start angle.
void SICADFormatter::writeArc(tvuFeature& feature, const tvtCoordinate& centre, Filled& filled)
{
    double radius = 0.0, start = 0.0, sweep = 0.0;
    const bool known = featureNumber(feature, {"sicad_R", "R", "vkx_geomattr{0}.R"}, radius) &&
                       featureNumber(feature, {"start_angle", "SICAD_STA", "vkx_geomattr{0}.SICAD_STA"}, start) &&
                       featureNumber(feature, {"sicad_W", "W", "vkx_geomattr{0}.W"}, sweep);
    tvtString text;
    if (featureValue(feature, "sicad_R", text))
        setGeometryValue(filled.main, "sicad_R", text);
    if (start < 0.0 && sweep > 0.0) {
        start += sweep;
        sweep = -sweep;
        filled.main.addAttribute("sicad_W", "");
        filled.main.setAttribute("sicad_W", sicadFormat(sweep).c_str());
    } else if (featureValue(feature, "sicad_W", text)) {
        setGeometryValue(filled.main, "sicad_W", text);
    }
    attributeLines(filled.main, "sicad", filled.satz, {});
    shortSeparator();
    tvtCArc arc;
    if (!known || !arc.setByAngles(centre, radius, start, sweep)) {
        notHeld("the end points of its arc (radius, start angle or sweep missing or unusable)");
        return;
    }
    childPoints(arc.startPoint(), arc.endPoint(), filled.childBody, filled.satz);
}

// A stroked arc reaches the writer as a line: it is written as the arc it was stroked from, with its
// first and last vertex as end points, so that reading strokes it again.
void SICADFormatter::writeStrokedArc(tvuFeature& feature, const std::vector<tvtCoordinate>& vertices, Filled& filled)
{
    const std::optional<SICADArcFit> fit = sicadArcThrough(plainPoints(vertices));
    if (fit) {
        setPoint(filled.main, tvtCoordinate(fit->centre.x, fit->centre.y));
        tvtString radius;
        if (!featureValue(feature, "sicad_R", radius))
            radius = sicadFormat(fit->radius).c_str();
        setGeometryValue(filled.main, "sicad_R", radius);
        // The reader keeps the sweep's length; its direction is the line's.
        double length = std::fabs(fit->sweep);
        if (featureNumber(feature, {"sicad_W", "W", "vkx_geomattr{0}.W"}, length) &&
            !(std::fabs(std::fabs(length) - std::fabs(fit->sweep)) < 1e-3))
            length = std::fabs(fit->sweep);
        const double sweep = fit->sweep < 0.0 ? -std::fabs(length) : std::fabs(length);
        filled.main.addAttribute("sicad_W", "");
        filled.main.setAttribute("sicad_W", sicadFormat(sweep).c_str());
    } else if (vertices.size() > 2) {
        notHeld(std::to_string(vertices.size() - 2) + " inner vertices of a line that is no arc");
    }
    attributeLines(filled.main, "sicad", filled.satz, {});
    shortSeparator();
    childPoints(vertices.front(), vertices.back(), filled.childBody, filled.satz);
}

void SICADFormatter::writeLine(tvuFeature& feature, int kind, const std::vector<tvtCoordinate>& vertices, Filled& filled)
{
    if (vertices.empty()) {
        dropped(written_, "LINESTRING");
        return;
    }
    const bool closed = vertices.size() > 2 && vertices.front().x() == vertices.back().x() &&
                        vertices.front().y() == vertices.back().y();
    if (kind == sicadBO) {
        writeStrokedArc(feature, vertices, filled);
        return;
    }
    if (kind == sicadLI) {
        // An LI element is the straight line between its two end points.
        if (vertices.size() > 2)
            notHeld(std::to_string(vertices.size() - 2) + " inner vertices of its line");
        // The line's own attribute lines come before its end points, where a reader takes them as the
        // line's.
        attributeLines(filled.main, "sicad", filled.satz, {});
        shortSeparator();
        takeHeader(filled.childHead, "child");
        childPoints(vertices.front(), vertices.back(), filled.childBody, filled.satz);
        return;
    }
    if (kind == sicadLY || kind == sicadSN) {
        std::vector<tvtCoordinate> inner;
        if (closed)
            inner = vertices;
        else if (vertices.size() > 2)
            inner.assign(vertices.begin() + 1, vertices.end() - 1);
        attributeLines(filled.main, "sicad", filled.satz, inner);
        shortSeparator();
        takeHeader(filled.childHead, "child");
        if (!closed)
            lineEnds(vertices.front(), vertices.back(), filled.childBody, filled.satz);
        return;
    }
    attributeLines(filled.main, "sicad", filled.satz, {});
    shortSeparator();
    dropped(written_, "LINESTRING");
}

void SICADFormatter::writePolygon(const tvtShape& shape, Filled& filled)
{
    const auto& polygon = static_cast<const tvtPolygon&>(shape);
    setPoint(filled.main, polygon.centroid());
    attributeLines(filled.main, "sicad", filled.satz, {});
    if (!filled.childBody.addAttribute("child_FLD", ""))
        filled.childBody.setAttribute("child_FLD", "");
    takeHeader(filled.childHead, "child");
    for (std::uint32_t r = 0; r < polygon.numRings(); ++r) {
        // A ring keeps the way round it came in.
        std::vector<tvtCoordinate> vertices = polygon.ring(r).vertices();
        if (polygon.ring(r).isReversed())
            std::reverse(vertices.begin(), vertices.end());
        ++enumCounter_;
        shortSeparator();
        ++level_;
        elementHeader("LY");
        attributeLines(filled.childBody, "child", filled.satz, vertices);
        const bool closed = !vertices.empty() && vertices.front().x() == vertices.back().x() &&
                            vertices.front().y() == vertices.back().y();
        if (!closed && !vertices.empty())
            lineEnds(vertices.front(), vertices.back(), filled.childBody, filled.satz);
        --level_;
    }
}

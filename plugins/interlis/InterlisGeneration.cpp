// The model generation from the engine schema: one "_DEF" line per feature type builds its table in
// the generated model, or, when the model was read from a file, is checked against that model.
#include <map>
#include <string>
#include <vector>

#include "InterlisModel.h"
#include "InterlisNames.h"

namespace {

constexpr int kNameRefused = 702101;
constexpr int kAreaAsLine = 702103;
constexpr int kLookupTable = 702108;

// Words of a "_DEF" line: keyword, feature type, "interlis_type", geometry word, then pairs.
constexpr int kFirstPair = 4;
// Name of the geometry attribute in a generated table. One name per table means one geometry per
// table, and generate refuses a declared attribute of this name when the line also has a geometry.
const char* const kGeometryName = "Geometrie";

// Float attributes that carry the geometry of arcs: never model attributes.
bool carriesArc(const std::string& name)
{
    return name == "radius" || name == "ellipse_pax" || name == "ellipse_sax" || name == "ellipse_stangle" ||
           name == "ellipse_swangle" || name == "ellipse_rot";
}

InterlisRange numberRange(double minimum, double maximum, int digits, int decimals, bool real)
{
    InterlisRange range;
    range.minimum = minimum;
    range.maximum = maximum;
    range.digits = digits;
    range.decimals = decimals;
    range.real = real ? 1 : 0;
    return range;
}

// The limits of a signed 32-bit integer, which a double holds exactly. They also bound float,
// decimal and text attributes, whatever their width.
constexpr double kMinimum = -2147483648.0;
constexpr double kMaximum = 2147483647.0;

InterlisElement attributeElement(const std::string& name, std::int32_t kind, const char* typeName)
{
    InterlisElement element;
    element.setKind(kind);
    element.setBaseName(typeName);
    element.setName(name.c_str());
    // Optional unless the caller says otherwise; addSurfaceTable turns this off for its two
    // attributes.
    element.setOptional(true);
    return element;
}

// "width,decimals)" after "decimal(", or "length)" after "char(": both numbers, nothing behind.
bool readTypeNumbers(const char* text, std::int32_t& first, std::int32_t* second)
{
    // The returned position is one behind the character that ended the number, so position[-1] is
    // the delimiter. For "decimal(10,2)" the text is "10,2)": the first call stops behind the
    // comma with 10, the second behind the bracket with 2, and the end of the string must follow.
    const char* position = readDigits(text, first);
    if (position == nullptr || position[-1] != (second != nullptr ? ',' : ')'))
        return false;
    if (second != nullptr) {
        position = readDigits(position, *second);
        if (position == nullptr || position[-1] != ')')
            return false;
    }
    return *position == '\0';
}

// The attribute of an engine type word; false when the word names no type.
bool typedAttribute(const std::string& name, const std::string& type, InterlisElement& attribute)
{
    std::int32_t width = 0;
    std::int32_t decimals = 0;
    if (type == "integer") {
        attribute = attributeElement(name, KIND_I32, "DIM1");
        // The digits count the sign: -2147483648 takes 11 characters, and -32768 below takes 6.
        attribute.setRange1(numberRange(kMinimum, kMaximum, 11, 0, false));
    } else if (type == "smallint") {
        attribute = attributeElement(name, KIND_I16, "DIM1");
        attribute.setRange1(numberRange(-32768, 32767, 6, 0, false));
    } else if (type == "logical") {
        attribute = attributeElement(name, KIND_I16, "DIM1");
        attribute.setRange1(numberRange(0, 1, 1, 0, false));
    } else if (type == "float") {
        attribute = attributeElement(name, KIND_DIM1, "DIM1");
        attribute.setRange1(numberRange(kMinimum, kMaximum, 12, 3, true));
    } else if (type.starts_with("decimal(") && readTypeNumbers(type.c_str() + 8, width, &decimals) && width > 0 &&
               decimals >= 0) {
        attribute = attributeElement(name, KIND_DIM1, "DIM1");
        // The width becomes the digits and does not narrow the range: "decimal(5,2)" gives 5
        // digits, 2 decimals and a real range, "decimal(5,0)" a range that is not real.
        attribute.setRange1(numberRange(kMinimum, kMaximum, width, decimals, decimals > 0));
    } else if (type.starts_with("char(") && readTypeNumbers(type.c_str() + 5, width, nullptr) && width > 0) {
        attribute = attributeElement(name, KIND_TEXT, "TEXT");
        attribute.setRange1(numberRange(kMinimum, kMaximum, width, 0, false));
    } else if (type == "date") {
        attribute = attributeElement(name, KIND_DATE, "DATE");
    } else {
        return false;
    }
    return true;
}

// One geometry word of a "_DEF" line with the kind and kind name its attribute gets; geometric is
// passed on to the element's flag.
struct GeometryKind {
    const char* word;
    std::int32_t kind;
    const char* typeName;
    bool geometric;
};

constexpr GeometryKind kGeometries[] = {
    {"interlis_point", KIND_COORD3, "COORD3", true},
    {"interlis_polyline", KIND_LINE_STRAIGHTS, "LINE_STRAIGHTS", true},
    {"interlis_region", KIND_SURFACE_STRAIGHTS, "SURFACE_STRAIGHTS", false},
    {"interlis_arc", KIND_LINE_ARCS, "LINE_ARCS", true},
};

// Not in the table above because no word selects it directly: generate switches to it when a line
// geometry comes with a "radius" float.
constexpr GeometryKind kLineWithArcs = {"interlis_polyline", KIND_LINE_OTHER, "LINE_ARCS_STRAIGHTS", true};

// The heights keep a millimetre with 3 decimals; x and y take the decimals of the coordinate system.
InterlisElement geometryElement(const GeometryKind& geometry, std::int32_t decimals)
{
    InterlisElement element = attributeElement(kGeometryName, geometry.kind, geometry.typeName);
    element.setGeometric(geometry.geometric);
    element.setVertexKind(KIND_COORD3);
    const InterlisRange planar = numberRange(kMinimum, kMaximum, 8, decimals, true);
    element.setRange1(planar);
    element.setRange2(planar);
    element.setRange3(numberRange(kMinimum, kMaximum, 8, 3, true));
    return element;
}

// Declared kinds of the check, by engine type word; 0 for a word that names no type.
std::int32_t declaredKind(const std::string& type)
{
    // Coarser than typedAttribute: for decimal and char just the prefix counts, since the check
    // compares kinds and not widths.
    if (type == "integer")
        return KIND_I32;
    if (type == "smallint" || type == "logical")
        return KIND_I16;
    if (type == "float" || type.starts_with("decimal("))
        return KIND_DIM1;
    if (type.starts_with("char("))
        return KIND_TEXT;
    if (type == "date")
        return KIND_DATE;
    return 0;
}

// Whether a declared kind may carry the values of a model attribute's kind; -1 for a model kind no
// declared type carries. Object references and ranges are also taken from texts and numbers as the
// transfer reader declares them; angles in radians and degrees like those in grads.
int declaredFits(std::int32_t modelKind, std::int32_t declared)
{
    // Answers 1 or 0, so that -1 stays free for the default branch and checkDefinition can tell an
    // unsupported model kind from a wrong declared type.
    const auto among = [declared](std::initializer_list<std::int32_t> kinds) {
        for (const std::int32_t kind : kinds)
            if (kind == declared)
                return 1;
        return 0;
    };
    switch (modelKind) {
    case KIND_OID:
        return among({KIND_I32, KIND_DIM1, KIND_DIM2, KIND_TEXT});
    case KIND_I32:
        return among({KIND_I32, KIND_DIM1, KIND_DIM2});
    case KIND_I16:
        return among({KIND_I16, KIND_DIM1, KIND_DIM2});
    case KIND_DIM1:
    case KIND_DIM2:
    case KIND_RADIANS:
    case KIND_GRADS:
    case KIND_DEGREES:
        return among({KIND_DIM1, KIND_DIM2, KIND_I32, KIND_I16});
    case KIND_RANGE:
        return among({KIND_TEXT, KIND_DIM1, KIND_DIM2, KIND_I32, KIND_I16});
    case KIND_TEXT:
        // The match is one-way: a model text accepts a declared date, while a model date accepts
        // nothing but a date.
        return among({KIND_TEXT, KIND_DATE});
    case KIND_DATE:
        return among({KIND_DATE});
    case KIND_LIST:
    case KIND_HALIGNMENT:
    case KIND_VALIGNMENT:
        return among({KIND_DIM1, KIND_DIM2, KIND_I32, KIND_I16, KIND_TEXT});
    default:
        return -1;
    }
}

// The geometry word of a line as flags. An unknown word leaves them all false, which fits no
// geometry.
struct GeometryMarks {
    bool none = false;
    bool point = false;
    bool line = false;
    bool region = false;
    bool aggregate = false;
};

GeometryMarks marksOf(const std::string& word)
{
    GeometryMarks marks;
    marks.none = word == "interlis_none";
    marks.point = word == "interlis_point";
    marks.line = word == "interlis_polyline" || word == "interlis_arc";
    marks.region = word == "interlis_region";
    marks.aggregate = word == "interlis_aggregate";
    return marks;
}

// An AREA counts as a geometry to check just when it is mandatory; an optional one is left to the
// later branch of checkDefinition, which reports it and goes on.
bool isCheckedGeometry(const InterlisElement& attribute)
{
    const std::int32_t kind = attribute.kind();
    return kind == KIND_COORD2 || kind == KIND_COORD3 || kind == KIND_AREA_CENTROIDS || interlisIsLineKind(kind) ||
           interlisIsSurfaceKind(kind) || (interlisIsAreaKind(kind) && !attribute.optional());
}

bool marksFit(std::int32_t kind, const GeometryMarks& marks)
{
    // An area is matched by a point feature type, not by a region; the branch must come first
    // because the last line accepts surface kinds alone.
    if (kind == KIND_COORD2 || kind == KIND_COORD3 || kind == KIND_AREA_CENTROIDS || interlisIsAreaKind(kind))
        return marks.point;
    if (interlisIsLineKind(kind))
        return marks.line || marks.region;
    return interlisIsSurfaceKind(kind) && marks.region;
}

std::string word(const tvvkxStringArray& words, int i)
{
    return words.elementAt(i);
}

} // namespace

// True means refused and already logged, so callers just return false.
bool InterlisModel::refuseName(const char* what, const std::string& name)
{
    const std::string problem = interlisNameProblem(name);
    if (problem.empty())
        return false;
    logMessage(kNameRefused, {what, name.c_str(), problem.c_str(), "\n"});
    return true;
}

bool InterlisModel::generate(const tvvkxStringArray& words)
{
    const int count = words.entries();
    if (count < 2) {
        logMessage(702030, {"\n"});
        return false;
    }
    const tvtString typeName = words.elementAt(1);
    tvtString topic;
    tvtString table;
    // The topic and table found here serve both paths below, the check against a read model and
    // the building of a generated one.
    tableOfType(typeName, topic, table);
    // A model read from a file is only checked: it is never changed (other models may share it).
    if (modelFromFile())
        return checkDefinition(words, topic, table);
    ownDictionary();
    if (!ensureTransfer("Transfer") || !ensureModel(modelName_))
        return false;
    if (count > 3 && word(words, 2) != "interlis_type") {
        logMessage(702030, {"\n"});
        return false;
    }

    // The whole line is read before anything is added: a refused line leaves the model as it was.
    if (refuseName("feature type", table.c_str()))
        return false;
    const GeometryKind* geometry = nullptr;
    // A line of three words or fewer has no geometry word and counts as a table without geometry.
    const std::string geometryWord = count > 3 ? word(words, 3) : "interlis_none";
    for (const GeometryKind& candidate : kGeometries)
        if (geometryWord == candidate.word)
            geometry = &candidate;
    if (geometry == nullptr && geometryWord != "interlis_none") {
        logMessage(702050, {geometryWord.c_str(), "\n"});
        return false;
    }
    std::vector<InterlisElement> attributes;
    bool centroid = false;
    bool arcs = false;
    // Name and type alternate from the fifth word on, hence the step of two; a last name without a
    // type is refused.
    for (int i = kFirstPair; i < count; i += 2) {
        const std::string name = word(words, i);
        if (i + 1 >= count) {
            logMessage(kNameRefused, {"attribute", name.c_str(), "it has no type", "\n"});
            return false;
        }
        const std::string type = word(words, i + 1);
        if (type == "float" && carriesArc(name)) {
            // All arc floats are dropped from the attributes, but "radius" alone marks the
            // features as arcs. The test comes before the name check, so these names are not
            // checked either.
            arcs = arcs || name == "radius";
            continue;
        }
        // The centroid value is just noted here; it goes on to become an ordinary attribute as
        // well.
        centroid = centroid || (type == "float" && name == "e00_centroid_x");
        if (refuseName("attribute", name))
            return false;
        if (geometry != nullptr && name == kGeometryName) {
            logMessage(kNameRefused, {"attribute", name.c_str(), "it is the name of the geometry attribute", "\n"});
            return false;
        }
        InterlisElement attribute;
        if (!typedAttribute(name, type, attribute)) {
            logMessage(702050, {type.c_str()});
            return false;
        }
        attributes.push_back(attribute);
    }

    // Lines whose features carry a radius are made of straights and arcs: the model allows both.
    if (arcs && geometry != nullptr && (geometry->kind == KIND_LINE_STRAIGHTS || geometry->kind == KIND_LINE_ARCS))
        geometry = &kLineWithArcs;
    if (!ensureTopic(topic) || !ensureTable(topic, table))
        return false;
    // Must be asked before the loop below adds the geometry, since afterwards the child would be
    // there in either case.
    const bool newGeometry = geometry != nullptr && !dictionary_->hasChildNamed(tableId_, kGeometryName);
    // Put in last, so in a new table the geometry follows the plain attributes.
    if (geometry != nullptr)
        attributes.push_back(geometryElement(*geometry, coordinateDecimals_));
    // A line with a centroid would need an AREA with a vertex domain and boundaries this writer does
    // not make: it stays a plain line.
    if (centroid && geometry != nullptr && geometry->kind == KIND_LINE_STRAIGHTS &&
        !dictionary_->hasChildNamed(tableId_, kGeometryName))
        logMessage(kAreaAsLine, {typeName.c_str(), "\n"});
    for (InterlisElement& attribute : attributes) {
        // An attribute already in the table keeps its first definition, even if this line gives
        // another type. This makes a repeated line harmless and lets a later one add further
        // attributes. A name given twice in one line is stored once, with its first type.
        if (dictionary_->hasChildNamed(tableId_, attribute.name().c_str()))
            continue;
        attributeId_ = dictionary_->add(attribute, tableId_);
        if (attributeId_ == NO_ID)
            return false;
    }
    if (newGeometry) {
        // The attribute is looked up by name because attributeId_ holds whichever element was
        // added last.
        output_.watchDimension(dictionary_->childByName(tableId_, kGeometryName));
        if (decimalsFromData_)
            output_.decideDecimalsFromData();
    }
    if (geometry != nullptr && geometry->kind == KIND_SURFACE_STRAIGHTS)
        return addSurfaceTable(table);
    return true;
}

// The line table of a generated surface: kept in the model, written to neither file.
bool InterlisModel::addSurfaceTable(const tvtString& table)
{
    const tvtString name = table + "_surface";
    // A second "_DEF" line of the same surface finds the line table by its name and adds nothing.
    if (dictionary_->tableOfTopic(topicId_, name) != NO_ID)
        return true;
    InterlisElement lineTable;
    lineTable.setKind(KIND_SURFACETABLE);
    lineTable.setBaseName("SURFACETABLE");
    lineTable.setName(name);
    const std::int32_t lineTableId = dictionary_->add(lineTable, topicId_);
    if (lineTableId == NO_ID)
        return false;
    // The line table refers to its surface through a mandatory object reference named after the
    // owning table; the outline itself is the mandatory line "surface". For a table "Parcel" the
    // line table is "Parcel_surface" with the attributes "Parcel" and "surface".
    InterlisElement owner = attributeElement(table.c_str(), KIND_OID, "OID");
    owner.setOptional(false);
    InterlisElement line = attributeElement("surface", KIND_LINE_STRAIGHTS, "LINE_STRAIGHTS");
    line.setOptional(false);
    return dictionary_->add(owner, lineTableId) != NO_ID && dictionary_->add(line, lineTableId) != NO_ID;
}

// "<table>_<attribute>_LUT": the look-up table the transfer reader makes of an enumeration attribute of
// a table. It is no table of the model; its values are the enumeration itself.
bool InterlisModel::isLookupTable(const tvtString& topic, const tvtString& table) const
{
    const std::string name = table.c_str();
    if (!name.ends_with("_LUT"))
        return false;
    const std::string owner = name.substr(0, name.size() - 4);
    // Table and attribute names may contain underscores themselves, so each split is tried.
    // "Parcel_Use_Type_LUT" loses its last 4 characters; then table "Parcel" with attribute
    // "Use_Type" is tried, then "Parcel_Use" with "Type". The first split that leads to a
    // KIND_LIST attribute decides.
    for (std::size_t split = owner.find('_'); split != std::string::npos; split = owner.find('_', split + 1)) {
        const std::int32_t tableId = dictionary_->idOf((topic + "_" + owner.substr(0, split).c_str()).c_str());
        const std::int32_t attributeId = dictionary_->childByName(tableId, owner.substr(split + 1).c_str());
        const InterlisElement* attribute = dictionary_->element(attributeId);
        if (attribute != nullptr && attribute->kind() == KIND_LIST)
            return true;
    }
    return false;
}

// Compares a "_DEF" line with the table read from the file. Declared attributes go into a map by
// name, the table's children are walked and take their matches out, and what remains in the map is
// unknown to the model. Contradictions and missing mandatory attributes fail the check; optional
// attributes that are not declared pass.
bool InterlisModel::checkDefinition(const tvvkxStringArray& words, const tvtString& topic, const tvtString& table)
{
    const int count = words.entries();
    topicId_ = dictionary_->idOf(topic.c_str());
    if (topicId_ == NO_ID) {
        logMessage(702023, {topic.c_str(), "\n"});
        return false;
    }
    tableId_ = dictionary_->idOf((topic + "_" + table).c_str());
    // Asked before the missing table is treated as an error: a look-up table is logged and
    // accepted without looking at its attributes.
    if (tableId_ == NO_ID && isLookupTable(topic, table)) {
        logMessage(kLookupTable, {(topic + "_" + table).c_str(), "\n"});
        return true;
    }
    if (tableId_ == NO_ID) {
        logMessage(702024, {table.c_str(), topic.c_str(), "\n"});
        return false;
    }
    if (count > 3 && word(words, 2) != "interlis_type") {
        logMessage(702030, {"\n"});
        return false;
    }
    std::map<std::string, std::int32_t> declared;
    for (int i = kFirstPair; i + 1 < count; i += 2) {
        const std::string type = word(words, i + 1);
        const std::int32_t kind = declaredKind(type);
        if (kind == 0) {
            logMessage(702050, {type.c_str(), "\n"});
            return false;
        }
        // A name declared twice keeps its last type.
        declared[word(words, i)] = kind;
    }
    const GeometryMarks marks = marksOf(count > 3 ? word(words, 3) : std::string());

    const InterlisElement* tableElement = dictionary_->element(tableId_);
    if (tableElement == nullptr) {
        logMessage(702031, {"\n"});
        return false;
    }
    // Set once a geometry attribute has found its geometry word, because a feature type has one
    // geometry and can serve just one such attribute.
    bool geometryMatched = false;
    for (const std::int32_t id : tableElement->childIds()) {
        const InterlisElement* attribute = dictionary_->element(id);
        if (attribute == nullptr) {
            logMessage(702031, {"\n"});
            continue;
        }
        const char* name = attribute->name().c_str();
        const std::int32_t kind = attribute->kind();
        // Matching by name comes first, so a geometry attribute whose name is declared is judged
        // by declaredFits, which has no case for coordinates and lines and answers -1.
        if (const auto found = declared.find(name); found != declared.end()) {
            const int fits = declaredFits(kind, found->second);
            if (fits != 1) {
                // The message tells the two failures apart: 702038 when declaredFits answers -1
                // for the model's kind, 702039 when the kinds do not go together.
                logMessage(fits < 0 ? 702038 : 702039, {name, table.c_str(), topic.c_str(), "\n"});
                return false;
            }
            // Taken out so that the loop at the end sees just the names the model does not have.
            declared.erase(found);
            continue;
        }
        if (isCheckedGeometry(*attribute)) {
            // With the one geometry already used, a further geometry attribute fails the check,
            // even an optional one.
            if (geometryMatched) {
                logMessage(702025, {table.c_str(), topic.c_str(), "\n"});
                return false;
            }
            if (marksFit(kind, marks)) {
                geometryMatched = true;
                continue;
            }
            // An aggregate may stand for whatever geometry the table has, and a surface may also
            // come without geometry. Neither sets geometryMatched, so several such attributes can
            // pass.
            if (marks.aggregate || (interlisIsSurfaceKind(kind) && marks.none))
                continue;
        }
        // Reported but not an error; without this branch the attribute would pass silently as
        // optional.
        if (interlisIsAreaKind(kind) && attribute->optional()) {
            logMessage(702037, {"optional AREA attribute", "\n"});
            continue;
        }
        // Reached by attributes neither declared nor matched as geometry. A geometry that does not
        // fit the word ends here too: optional it is let through, mandatory it fails.
        if (!attribute->optional()) {
            logMessage(702026, {name, table.c_str(), topic.c_str(), "\n"});
            return false;
        }
    }
    // Names left over are logged and do not fail the check. The object id and the arc floats are
    // passed over, as they are not expected among the model's attributes.
    for (const auto& entry : declared)
        if (entry.first != "interlis_oid" && !carriesArc(entry.first))
            logMessage(702037, {entry.first.c_str()});
    return true;
}

// The schema pass of the transfer reader: one schema feature per call, walking the model's tables (not
// the transfer file): first a look-up feature type per enumeration attribute of a table, then one
// feature type per geometry attribute (one when there is none). Combined, the feature types of areas and
// surfaces carry the factory definitions with which the engine builds them from the boundary lines and
// centroids the data pass delivers.

#include "InterlisTransferReader.h"

#include "tvNumbers.h"
#include "tvuFeature.h"
#include "tvvkxFactoryDef.h"

namespace {

constexpr int donutFactory = 11;
constexpr int pipComponentsFactory = 18;
constexpr int polygonFactory = 20;

// The parts are read only while the call runs, so c_str() of a temporary such as tvFormatInt(3)
// may stand directly in the list: it lives until the full expression ends.
tvtString concat(std::initializer_list<const char*> parts)
{
    tvtString text;
    for (const char* p : parts)
        text += p;
    return text;
}

} // namespace

// The result is either a literal or points into the caller's text, so it holds only until text is
// changed or passed in again; tableSchema makes a tvtString of it before it asks for the next
// attribute. Null means the kind has no column of its own, and the caller then declares nothing
// for it.
const char* InterlisTransferReader::typeName(const InterlisAttribute& a, tvtString& text) const
{
    switch (a.kind()) {
    case KIND_OID:
        return model_.numericTids() ? "integer" : "char(12)";
    case KIND_I16:
        return "smallint";
    case KIND_I32:
    case KIND_LIST:
    case KIND_HALIGNMENT:
    case KIND_VALIGNMENT:
        return "integer";
    case KIND_DIM1:
    case KIND_DIM2:
    case KIND_RADIANS:
    case KIND_GRADS:
    case KIND_DEGREES:
    case KIND_RANGE: {
        const InterlisRange& r = a.range1();
        // The width is one position more than the digits before and after the point together:
        // digits 3 and decimals 2 give 3 + 1 + 2, so "decimal(6,2)"; without decimals the same
        // range gives "decimal(4,0)".
        text = concat({"decimal(", tvFormatInt(r.digits + 1 + r.decimals).c_str(), ",",
                       tvFormatInt(r.decimals).c_str(), ")"});
        return text.c_str();
    }
    case KIND_TEXT:
        text = concat({"char(", tvFormatInt(a.range1().digits).c_str(), ")"});
        return text.c_str();
    case KIND_DATE:
        return "date";
    default:
        return nullptr;
    }
}

// Ends the schema pass on an element the dictionary cannot give. The message number tells the
// cases apart in the log, while the caller gets the same code 702001 for each of them, with
// endOfSchema set so that it does not wait for a feature.
int InterlisTransferReader::schemaFailure(int number, std::int32_t id, std::int32_t& endOfSchema)
{
    endOfSchema = 1;
    logMessage(number, {tvFormatInt(id).c_str()}, VKX_LOG_FATAL);
    return 702001;
}

// Each call fills at most one feature, and schema_ remembers between calls which table,
// enumeration attribute and geometry come next. A table with two enumeration attributes and two
// geometries takes four calls: two look-ups, then the table under its own name, then its second
// geometry.
int InterlisTransferReader::readSchemaFeature(tvuFeature& feature, std::int32_t& firstCall,
                                              std::int32_t& endOfSchema)
{
    // A nonzero firstCall starts the walk afresh, whatever an earlier pass left in schema_, and is
    // set to 0 here so that the caller's next call carries on from there.
    if (firstCall != 0) {
        logMessage(702010, {"\n"});
        schema_ = SchemaState();
        schema_.table = dictionary().firstTable(rootId_);
        firstCall = 0;
    } else if (schema_.advance) {
        // The step to the next table waits for the call after the table's last feature. Both
        // cursors must go back to 0 with it: they count within one table, and old values would
        // skip look-ups or point past the geometries of the new one.
        schema_.table = dictionary().nextTable(schema_.table);
        schema_.advance = false;
        schema_.subIndex = 0;
        schema_.lookupCursor = 0;
    }
    // The end is a success without a feature: the result is 0 and only endOfSchema tells it. The
    // state stays as it is, so a further call without firstCall ends here again.
    if (schema_.table == NO_ID) {
        endOfSchema = 1;
        logMessage(702011, {"\n"});
        return 0;
    }
    const InterlisElement* table = dictionary().element(schema_.table);
    if (table == nullptr)
        return schemaFailure(702012, schema_.table, endOfSchema);
    const std::int32_t topicId = dictionary().parentOf(schema_.table);
    const InterlisElement* topic = dictionary().element(topicId);
    if (topic == nullptr)
        return schemaFailure(702012, topicId, endOfSchema);
    // Both lists are built anew on every call, in the order of the table's children. The positions
    // kept in schema_ rely on that order being the same each time.
    std::vector<const InterlisElement*> attributes;
    std::vector<const InterlisElement*> geometries;
    for (std::int32_t child : table->childIds()) {
        const InterlisElement* e = dictionary().element(child);
        if (e == nullptr)
            return schemaFailure(702013, child, endOfSchema);
        attributes.push_back(e);
        // The same geometry attributes as the data pass delivers: surfaces come through their line tables.
        if (isGeometryOfTable(e->base()))
            geometries.push_back(e);
    }
    tvtString base = topic->name();
    base += "_";
    base += table->name();

    // The search resumes behind the look-up delivered last. With enumerations at positions 1 and
    // 3, the first call leaves the cursor at 2 and the second at 4; the third finds no more and
    // goes on to the table itself.
    for (std::size_t i = schema_.lookupCursor; i < attributes.size(); ++i) {
        if (attributes[i]->kind() == KIND_LIST) {
            lookupSchema(feature, base, topic->name(), table->name(), *attributes[i]);
            schema_.lookupCursor = i + 1;
            endOfSchema = 0;
            return 0;
        }
    }
    schema_.lookupCursor = attributes.size();
    tableSchema(feature, base, topic->name(), table->name(), *table, attributes, geometries, schema_.subIndex);
    // The comparison comes after the increment, so a table without geometry still gets its one
    // feature (1 >= 0). With two geometries the first call leaves 1, which is less than 2, and the
    // second reaches 2 and lets the walk move on.
    if (++schema_.subIndex >= geometries.size())
        schema_.advance = true;
    endOfSchema = 0;
    return 0;
}

// Describes the table that translates the codes of one enumeration attribute. The attribute itself
// is declared as an integer by typeName, so its values need this list to be read as names. The
// same pairs are given once more as a Lookup directive.
void InterlisTransferReader::lookupSchema(tvuFeature& feature, const tvtString& base, const tvtString& topic,
                                          const tvtString& table, const InterlisElement& attribute)
{
    const char* a = attribute.name().c_str();
    feature.setFeatureType(concat({base.c_str(), "_", a, "_LUT"}));
    feature.setAttribute("interlis_code", tvtString("integer"));
    feature.setAttribute("interlis_value", tvtString("char(80)"));
    feature.setAttribute("vkx_geometry{0}", tvtString("interlis_none"));
    feature.setAttribute("vkx_comment{0}", tvtString("This is a look-up table for an INTERLIS enumeration type"));
    feature.setAttribute("vkx_comment{1}", concat({"Topic: ", topic.c_str()}));
    feature.setAttribute("vkx_comment{2}", concat({"Table: ", table.c_str()}));
    feature.setAttribute("vkx_comment{3}", concat({"Attribute: ", a}));
    // For topic Top, table Tab and attribute Art with the values red and green the directive reads
    // "Lookup Top_Tab_Art_lookup ||| 0 red ||| 1 green". The codes are positions counted from 0.
    tvtString directive = concat({"Lookup ", base.c_str(), "_", a, "_lookup"});
    const std::int32_t count = static_cast<std::int32_t>(attribute.enumeration().size());
    for (std::int32_t k = 0; k < count; ++k) {
        // A code without a name keeps its place with an empty text, so the codes after it do not
        // shift.
        const tvtString* name = attribute.nameOf(k);
        directive += concat({" ||| ", tvFormatInt(k).c_str(), " ", name != nullptr ? name->c_str() : ""});
    }
    feature.setAttribute("vkx_directive{0}", directive);
    feature.setAttribute("vkx_comment{4}", tvtString("As an Alternative to linking tables in your GIS package"));
    feature.setAttribute("vkx_comment{5}", tvtString("Use the @Lookup(...,...) command to link the Lookup table to "
                                                     "your data table within VKX."));
    feature.setAttribute("vkx_comment{6}",
                         tvtString("Example: MIF Top_Tab Art %art    ArtValue @Lookup(Top_Tab_Art_lookup,%art)"));
    feature.setAttribute("vkx_comment{7}", tvtString("Don't forget to adjust the _DEF line for your output table:"));
    feature.setAttribute("vkx_comment{8}", tvtString("Example: MIF_DEF Top_Tab Art integer ArtValue char(50)"));
}

// Only the feature of the first geometry (subIndex 0) declares the table's attributes; later ones
// add a type name and a geometry. Unless geometries is empty, subIndex must be below its size. The
// type names have to agree with those enterTable makes for the data pass.
void InterlisTransferReader::tableSchema(tvuFeature& feature, const tvtString& base, const tvtString& topic,
                                         const tvtString& table, const InterlisElement& tableElement,
                                         const std::vector<const InterlisElement*>& attributes,
                                         const std::vector<const InterlisElement*>& geometries,
                                         std::size_t subIndex)
{
    feature.setAttribute("vkx_comment{0}", concat({"Topic: ", topic.c_str()}));
    feature.setAttribute("vkx_comment{1}", concat({"Table: ", table.c_str()}));
    if (subIndex == 0) {
        feature.setFeatureType(base);
        // The line table of a surface gets no identifier column. An area's line table does.
        if (tableElement.kind() != KIND_SURFACETABLE)
            feature.setAttribute("interlis_oid", tvtString(model_.numericTids() ? "integer" : "char(12)"));
        tvtString text;
        for (const InterlisElement* a : attributes)
            if (const char* type = typeName(a->base(), text))
                feature.setAttribute(a->name().c_str(), tvtString(type));
    }
    if (geometries.empty()) {
        feature.setAttribute("vkx_geometry{0}", tvtString("interlis_none"));
        return;
    }
    const InterlisElement& g = *geometries[subIndex];
    if (subIndex > 0)
        feature.setFeatureType(concat({base.c_str(), "_", g.name().c_str()}));
    const std::int32_t kind = g.kind();
    if (kind == KIND_COORD2 || kind == KIND_COORD3) {
        feature.setAttribute("vkx_geometry{0}", tvtString("interlis_point"));
    } else if (interlisIsLineKind(kind)) {
        // The first attribute of a surface's line table names the object a line bounds, which is
        // also how collectBoundaries reads it; the factories group the lines by it.
        if (combine_ && tableElement.kind() == KIND_SURFACETABLE) {
            const tvtString* first = attributes.empty() ? nullptr : &attributes.front()->name();
            surfaceFactories(feature, base, first != nullptr ? *first : tvtString());
            feature.setAttribute("vkx_geometry{0}", tvtString("interlis_region"));
        } else if (!combine_ && !strokeArcs_ && kind == KIND_LINE_ARCS) {
            // Split and with arcs kept, a line of this kind is declared with two geometries, arc
            // and polyline, and the ellipse attributes describe the arc. With arcs stroked or
            // geometries combined the polyline alone is declared.
            feature.setAttribute("vkx_geometry{0}", tvtString("interlis_arc"));
            for (const char* name : {"ellipse_pax", "ellipse_sax", "ellipse_stangle", "ellipse_swangle", "ellipse_rot"})
                feature.setAttribute(name, tvtString("float"));
            feature.setAttribute("vkx_geometry{1}", tvtString("interlis_polyline"));
        } else {
            feature.setAttribute("vkx_geometry{0}", tvtString("interlis_polyline"));
        }
        // The features of a line that may hold arcs carry the radius of each part: a writer learns
        // from it that the line has arcs.
        const bool shapeOnly = combine_ && (tableElement.kind() == KIND_SURFACETABLE || tableElement.kind() == KIND_AREATABLE);
        // Whether arcs are stroked makes no difference here. Left out are lines of straights only
        // and, when combining, the line tables of surfaces and areas.
        if (kind != KIND_LINE_STRAIGHTS && !shapeOnly)
            feature.setAttribute("radius", tvtString("float"));
    } else if (interlisIsAreaKind(kind)) {
        if (!combine_) {
            // Split, an area is just its centroid. The first geometry keeps the plain table name;
            // a later one takes "_RAW", as enterTable names it.
            if (subIndex > 0)
                feature.setFeatureType(concat({base.c_str(), "_", g.name().c_str(), "_RAW"}));
            feature.setAttribute("vkx_geometry{0}", tvtString("interlis_point"));
            return;
        }
        // The name of the area's line table: table Parcel of topic T with area Geom gives
        // "T_Parcel_Geom". The finished area is "T_Parcel" if it is the first geometry, otherwise
        // it takes the longer name too.
        const tvtString l = concat({base.c_str(), "_", g.name().c_str()});
        const tvtString& y = subIndex == 0 ? base : l;
        areaFactories(feature, l, y);
        feature.setFeatureType(y);
        feature.setAttribute("vkx_geometry{0}", tvtString("interlis_region"));
    }
}

// The surface's boundary lines (B_SURF) become rings of B_POLY, grouped by the object they bound; the rings
// inside another of the same object become its holes.
void InterlisTransferReader::surfaceFactories(tvuFeature& feature, const tvtString& base, const tvtString& first)
{
    const char* b = base.c_str();
    tvvkxFactoryDef factory;
    std::vector<tvtString> inputs{concat({b, "_SURF"})};
    std::vector<tvtString> keywords{first, "none", ""};
    std::vector<tvtString> outputs{concat({b, "_POLY interlis_type interlis_region"}),
                                   concat({b, "_POLY_ERROR interlis_type interlis_polyline"})};
    factory.build(0, polygonFactory);
    factory.submit(feature, inputs, keywords, outputs, 0);

    // The second step takes up the "_POLY" type that the first one puts out, so the names and the
    // order of the two must stay in step. What the first puts out as "_POLY_ERROR" goes no further
    // here.
    inputs = {concat({b, "_POLY"})};
    keywords = {"", first};
    outputs = {base, "none", "none", "none", base};
    factory.build(0, donutFactory);
    factory.submit(feature, inputs, keywords, outputs, 1);
}

// The area's boundary lines (L) become the faces of their network (L_POLY); each face with the
// centroid (area_RAW) inside it becomes the area, with the values of the centroid's object.
void InterlisTransferReader::areaFactories(tvuFeature& feature, const tvtString& lineType, const tvtString& area)
{
    const char* l = lineType.c_str();
    const char* a = area.c_str();
    tvvkxFactoryDef factory;
    std::vector<tvtString> inputs{lineType};
    std::vector<tvtString> keywords{"none", "", "none"};
    std::vector<tvtString> outputs{concat({l, "_POLY interlis_type interlis_region"}),
                                   concat({l, "_POLY_ERROR interlis_type interlis_polyline"})};
    factory.build(0, polygonFactory);
    factory.submit(feature, inputs, keywords, outputs, 0);

    // The centroids arrive under the "_RAW" name that enterTable gives them when combining; a
    // change to either name would leave this step without them.
    inputs = {concat({l, "_POLY"}), concat({a, "_RAW"})};
    keywords = {"none", "none"};
    outputs = {concat({a, "_DONUT"}), "none", concat({a, "_PIP"}), concat({a, "_POINT_ERROR"}), concat({a, "_DONUT"})};
    factory.build(0, donutFactory);
    factory.submit(feature, inputs, keywords, outputs, 1);

    // Only "_PIP" goes on to become the area; "_DONUT" and "_POINT_ERROR" keep their own names.
    // For the first area of table Parcel the path is T_Parcel_Geom, T_Parcel_Geom_POLY, then with
    // T_Parcel_RAW to T_Parcel_PIP, and last T_Parcel.
    inputs = {concat({a, "_PIP"})};
    keywords = {};
    outputs = {"none", area};
    factory.build(0, pipComponentsFactory);
    factory.submit(feature, inputs, keywords, outputs, 2);
}

#include "DefinitionForms.h"

#include "EngineFeature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vkxengine {
namespace {

EngineFeature schema(const std::string& type, const std::string& geometry,
                     std::vector<std::pair<std::string, std::string>> attributes)
{
    EngineFeature feature;
    feature.setFeatureType(type.c_str());
    feature.setAttribute("vkx_geometry{0}", geometry.c_str());
    for (const auto& [name, typeName] : attributes)
        feature.setAttribute(name.c_str(), typeName.c_str());
    return feature;
}

DefinitionLines define(const char* form, const EngineFeature& feature, DestinationTypes& types)
{
    DefinitionLines lines;
    std::string error;
    EXPECT_TRUE(definitionLines(form, std::string(form), feature, types, lines, error)) << error;
    return lines;
}

DefinitionLines define(const char* form, const EngineFeature& feature)
{
    DestinationTypes types(form);
    return define(form, feature, types);
}

// A SICAD text: its string, height and angle become plain attributes where the writer's point has no
// place for them, and go to the SICAD writer's names where it has.
const EngineFeature kText = schema("TX01", "SICAD_TX",
                                   {{"vkx_geomattr{0}.TXT", "char(254)"},
                                    {"vkx_geomattr{0}.H", "float"},
                                    {"vkx_geomattr{0}.W", "float"},
                                    {"ETYP", "char(254)"},
                                    {"HM", "number(16,4)"}});

TEST(DefinitionFormsTest, EachWriterGetsTheTypesAndGeometryItTakes)
{
    struct Case {
        const char* form;
        std::string defLine;
        std::string renameLine; // "" when nothing is renamed
    };
    const Case cases[] = {
        {"INTERLIS",
         "INTERLIS_DEF TX01 interlis_type interlis_point TXT char(254) H decimal(17,6) W decimal(17,6) ETYP "
         "char(254) "
         "HM decimal(16,4)",
         ""},
        {"TERROVA",
         "TERROVA_DEF TX01 TV_GEOMETRY TV_POINT TXT CHAR(508) H DOUBLE W DOUBLE ETYP CHAR(508) HM "
         "NUMBER(16,4)",
         ""},
        {"SICAD",
         "SICAD_DEF TX01 sicad_etyp sicad_TX sicad_X float sicad_Y float sicad_TXT char(254) sicad_H float "
         "sicad_W float "
         "sicad_HM number(16,4)",
         "VKX_RENAME TX01 TX01 TXT sicad_TXT H sicad_H W sicad_W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const DefinitionLines lines = define(c.form, kText);
        ASSERT_FALSE(lines.lines.empty());
        EXPECT_EQ(lines.lines.back(), c.defLine);
        const bool renamed =
            lines.lines.size() > 1 && lines.lines[lines.lines.size() - 2].starts_with("VKX_RENAME");
        EXPECT_EQ(renamed ? lines.lines[lines.lines.size() - 2] : "", c.renameLine);
    }
}

TEST(DefinitionFormsTest, ArcValuesGoToTheWritersArcNames)
{
    const EngineFeature arc = schema("BO01", "SICAD_BO",
                                     {{"vkx_geomattr{0}.SICAD_SAX", "float"},
                                      {"vkx_geomattr{0}.R", "float"},
                                      {"vkx_geomattr{0}.SICAD_ROT", "float"},
                                      {"vkx_geomattr{0}.SICAD_STA", "float"},
                                      {"vkx_geomattr{0}.W", "float"}});
    const DefinitionLines interlis = define("INTERLIS", arc);
    EXPECT_EQ(interlis.lines.back(), "INTERLIS_DEF BO01 interlis_type interlis_arc");
    EXPECT_EQ(interlis.lines[interlis.lines.size() - 2],
              "VKX_RENAME BO01 BO01 SICAD_SAX ellipse_sax R radius R ellipse_pax SICAD_ROT ellipse_rotation "
              "SICAD_STA "
              "ellipse_stangle W ellipse_swangle");
    const DefinitionLines terrova = define("TERROVA", arc);
    EXPECT_EQ(terrova.lines.back(), "TERROVA_DEF BO01 TV_GEOMETRY TV_ARC");
}

// A circle's radius that the destination keeps as a value is moved and scaled with the coordinates: in
// degrees it needs the nine decimals they take there, whatever the source declared.
TEST(DefinitionFormsTest, ARadiusKeptAsAValueHasTheDecimalsOfCoordinatesInDegrees)
{
    struct Case {
        const char* form;
        const char* radiusType;
        std::string line;
    };
    const Case cases[] = {
        {"INTERLIS", "float", "INTERLIS_DEF KR01 interlis_type interlis_point R decimal(20,9) NAM char(8)"},
        {"INTERLIS", "number(16,4)", "INTERLIS_DEF KR01 interlis_type interlis_point R decimal(21,9) NAM char(8)"},
        {"INTERLIS", "number(12,10)", "INTERLIS_DEF KR01 interlis_type interlis_point R decimal(12,10) NAM char(8)"},
        {"TERROVA", "number(16,4)", "TERROVA_DEF KR01 TV_GEOMETRY TV_POINT R NUMBER(21,9) NAM CHAR(16)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.radiusType);
        const EngineFeature circle =
            schema("KR01", "SICAD_KR", {{"vkx_geomattr{0}.R", c.radiusType}, {"NAM", "char(8)"}});
        EXPECT_EQ(define(c.form, circle).lines.back(), c.line);
    }
}

// An unstroked INTERLIS line of arcs and straight parts: an arc for INTERLIS, a line (its arcs
// stroked, their values kept as attributes) where the writer's arcs would lose the straight parts.
TEST(DefinitionFormsTest, ArcsWithStraightPartsBecomeLinesWhereTheWritersArcsTakeNoLines)
{
    EngineFeature arcs =
        schema("Strassen_Achse", "interlis_arc",
               {{"Name", "char(20)"}, {"ellipse_pax", "float"}, {"ellipse_swangle", "float"}});
    arcs.setAttribute("vkx_geometry{1}", "interlis_polyline");
    struct Case {
        const char* form;
        std::string defStart;
        std::string kept; // an arc value as the destination's attribute, "" where it stays geometry
    };
    const Case cases[] = {
        {"INTERLIS", "INTERLIS_DEF Strassen_Achse interlis_type interlis_arc", ""},
        {"TERROVA", "TERROVA_DEF STRASSEN_ACHSE TV_GEOMETRY TV_POLYLINE", " ELLIPSE_PAX DOUBLE"},
        {"SICAD", "SICAD_DEF LY01 sicad_etyp sicad_LY", " sicad_ellipse_pax float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const DefinitionLines lines = define(c.form, arcs);
        EXPECT_TRUE(lines.lines.back().starts_with(c.defStart)) << lines.lines.back();
        EXPECT_EQ(lines.lines.back().find(" ellipse_pax "), std::string::npos) << lines.lines.back();
        if (!c.kept.empty()) {
            EXPECT_NE(lines.lines.back().find(c.kept), std::string::npos) << lines.lines.back();
        }
        const bool told =
            std::find(lines.lines.begin(), lines.lines.end(),
                      "# its arcs are written as lines: the writer's arcs take no straight parts") !=
            lines.lines.end();
        EXPECT_EQ(told, !c.kept.empty());
    }
}

// The parts of an INTERLIS line carry their signed radius: the INTERLIS writer is told by a declared
// radius that the line holds arcs, and no arc value overwrites it; for other writers the engine joins the
// parts into one line, where a part's radius says nothing.
TEST(DefinitionFormsTest, InterlisLinePartsKeepTheirRadiusForTheInterlisWriter)
{
    EngineFeature line = schema("Network_Road", "interlis_arc",
                                {{"Name", "char(40)"}, {"ellipse_pax", "float"}, {"radius", "float"}});
    line.setAttribute("vkx_geometry{1}", "interlis_polyline");
    const DefinitionLines interlis = define("INTERLIS", line);
    EXPECT_EQ(interlis.lines.back(), "INTERLIS_DEF Network_Road interlis_type interlis_arc Name char(40) radius float");
    for (const std::string& l : interlis.lines)
        EXPECT_FALSE(l.starts_with("VKX_RENAME")) << l;
    const DefinitionLines straight = define("INTERLIS", schema("Road", "interlis_polyline", {{"radius", "float"}}));
    EXPECT_EQ(straight.lines.back(), "INTERLIS_DEF Road interlis_type interlis_polyline radius float");
    EXPECT_EQ(define("TERROVA", line).lines.back(),
              "TERROVA_DEF NETWORK_ROAD TV_GEOMETRY TV_POLYLINE NAME CHAR(80) ELLIPSE_PAX DOUBLE");
}

TEST(DefinitionFormsTest, NamesFollowTheWritersRulesAndStayUnique)
{
    DestinationTypes terrova("TERROVA");
    const EngineFeature long1 =
        schema("Gebaeude_Gebaeudeteile", "interlis_region",
               {{"Name", "char(30)"}, {"NAME", "char(5)"}, {"Geb\xc3\xa4ude-Nr", "decimal(4,0)"}});
    const EngineFeature long2 =
        schema("Gebaeude_Gebaeudeteile_Art", "interlis_none", {{"interlis_code", "integer"}});
    const DefinitionLines first = define("TERROVA", long1, terrova);
    const DefinitionLines second = define("TERROVA", long2, terrova);
    EXPECT_EQ(first.destinationType, "GEBAEUDE_GEBAEUDET");
    EXPECT_EQ(second.destinationType, "GEBAEUDE_GEBAEUD_1");
    EXPECT_EQ(first.lines.back(), "TERROVA_DEF GEBAEUDE_GEBAEUDET TV_GEOMETRY TV_POLYGON NAME CHAR(60) "
                                  "NAME_1 CHAR(10) GEB__UDE_NR NUMBER(4,0)");

    const EngineFeature keywords =
        schema("TABLE", "tv_point", {{"TEXT", "char(10)"}, {"1st", "integer"}, {"DATE", "char(10)"}});
    const DefinitionLines interlis = define("INTERLIS", keywords);
    EXPECT_EQ(interlis.lines.back(),
              "INTERLIS_DEF TABLE_ interlis_type interlis_point TEXT_ char(10) A1st integer DATE_ char(10)");
    EXPECT_EQ(interlis.lines[interlis.lines.size() - 2],
              "VKX_RENAME TABLE TABLE_ TEXT TEXT_ 1st A1st DATE DATE_");
}

// A Terrova column of any shape becomes one of any shape in Terrova, its arc and ellipse values staying
// geometry; a writer of one kind per type takes the first shape the column holds (the richest).
TEST(DefinitionFormsTest, AColumnOfAnyShapeKeepsEveryShapeWhereTheWriterHasSuchAColumn)
{
    EngineFeature mixed = schema("MIXED", "tv_geometry", {{"NAME", "char(8)"}});
    const char* const words[] = {"tv_polygon", "tv_polyline", "tv_arc", "tv_ellipse", "tv_point"};
    for (int i = 0; i < 5; ++i)
        mixed.setAttribute(("vkx_geometry{" + std::to_string(i + 1) + "}").c_str(), words[i]);
    for (const char* value : {"tv_prim_axis", "tv_sec_axis", "tv_rotation", "tv_start", "tv_sweep"})
        mixed.setAttribute((std::string("vkx_geomattr{3}.") + value).c_str(), "double");
    EXPECT_EQ(define("TERROVA", mixed).lines.back(), "TERROVA_DEF MIXED TV_GEOMETRY TV_GEOMETRY NAME CHAR(8)");
    EXPECT_TRUE(define("SICAD", mixed).lines.back().starts_with("SICAD_DEF FL01 sicad_etyp sicad_FL"))
        << define("SICAD", mixed).lines.back();
    EXPECT_TRUE(define("INTERLIS", mixed).lines.back().find(" interlis_region") != std::string::npos)
        << define("INTERLIS", mixed).lines.back();
}

// A SICAD area, which comes as its point where its boundary is missing, is an area in Terrova: a polygon
// column, not one of any shape whose first kind a later reading would take.
TEST(DefinitionFormsTest, AnAreaThatMayComeAsItsPointIsAPolygonColumnInTerrova)
{
    EngineFeature area = schema("FL01", "SICAD_surface", {{"NAM", "char(10)"}});
    area.setAttribute("vkx_geometry{1}", "SICAD_FL");
    EXPECT_EQ(define("TERROVA", area).lines.back(), "TERROVA_DEF FL01 TV_GEOMETRY TV_POLYGON NAM CHAR(20)");
}

// A Terrova arc is circular: its second axis and rotation are its radius and 0, no values of their
// own. The arc and ellipse values of a column of any shape belong to those shapes: a destination type
// that keeps neither takes them as no attributes. An ellipse column's values stay data where the
// writer has no ellipse.
TEST(DefinitionFormsTest, TerrovaArcAndEllipseValuesAreGeometryNotAttributes)
{
    const auto terrova = [](const char* type, std::vector<const char*> words, int axesAt, int axes) {
        EngineFeature feature = schema(type, words.front(), {{"NAME", "char(8)"}});
        for (size_t i = 1; i < words.size(); ++i)
            feature.setAttribute(("vkx_geometry{" + std::to_string(i) + "}").c_str(), words[i]);
        const char* const names[] = {"tv_prim_axis", "tv_sec_axis", "tv_rotation", "tv_start", "tv_sweep"};
        for (int at = axesAt; at < int(words.size()); ++at)
            for (int i = 0; i < (at == axesAt ? axes : 3); ++i)
                feature.setAttribute(("vkx_geomattr{" + std::to_string(at) + "}." + names[i]).c_str(),
                                     "double");
        return feature;
    };
    const EngineFeature arc = terrova("BOEGEN", {"tv_arc"}, 0, 5);
    const EngineFeature mixed =
        terrova("MISCHUNG", {"tv_geometry", "tv_polygon", "tv_arc", "tv_ellipse"}, 2, 5);
    const EngineFeature ellipse = terrova("ELLIPSEN", {"tv_ellipse"}, 0, 3);
    struct Case {
        const char* form;
        const EngineFeature* feature;
        std::string line;
    };
    const Case cases[] = {
        {"SICAD", &arc,
         "SICAD_DEF BO01 sicad_etyp sicad_BO sicad_X float sicad_Y float sicad_NAME char(8) sicad_R float "
         "start_angle float sicad_W float sicad_SOURCE_TYPE char(6)"},
        {"INTERLIS", &arc, "INTERLIS_DEF BOEGEN interlis_type interlis_arc NAME char(8)"},
        {"SICAD", &mixed,
         "SICAD_DEF FL01 sicad_etyp sicad_FL sicad_X float sicad_Y float sicad_NAME char(8) "
         "sicad_SOURCE_TYPE char(8)"},
        {"INTERLIS", &mixed, "INTERLIS_DEF MISCHUNG interlis_type interlis_region NAME char(8)"},
        {"TERROVA", &mixed, "TERROVA_DEF MISCHUNG TV_GEOMETRY TV_GEOMETRY NAME CHAR(8)"},
        {"INTERLIS", &ellipse,
         "INTERLIS_DEF ELLIPSEN interlis_type interlis_point NAME char(8) tv_prim_axis decimal(20,9) "
         "tv_sec_axis decimal(20,9) tv_rotation decimal(17,6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.feature->featureType());
        EXPECT_EQ(define(c.form, *c.feature).lines.back(), c.line);
    }
}

// A table the Terrova writer made holds its generated key: back into Terrova it stays the table's key
// with its values; a GEOM_ID of another source, or into another writer, is a plain attribute, renamed
// where Terrova's own key would meet it.
TEST(DefinitionFormsTest, TerrovasGeneratedKeyIsTakenBackAsTheKey)
{
    const EngineFeature made = schema("ROADS", "tv_polyline", {{"NAME", "char(8)"}, {"GEOM_ID", "integer"}});
    const DefinitionLines terrova = define("TERROVA", made);
    EXPECT_EQ(terrova.lines, (std::vector<std::string>{
                                 "TERROVA_PRIMARY_KEY ROADS GEOM_ID",
                                 "TERROVA_DEF ROADS TV_GEOMETRY TV_POLYLINE NAME CHAR(8) GEOM_ID INTEGER"}));
    EXPECT_EQ(define("INTERLIS", made).lines.back(),
              "INTERLIS_DEF ROADS interlis_type interlis_polyline NAME char(8) GEOM_ID integer");

    const EngineFeature other = schema("ROADS", "interlis_polyline", {{"GEOM_ID", "integer"}});
    EXPECT_EQ(define("TERROVA", other).lines,
              (std::vector<std::string>{"VKX_RENAME ROADS ROADS GEOM_ID GEOM_ID_1",
                                        "TERROVA_DEF ROADS TV_GEOMETRY TV_POLYLINE GEOM_ID_1 INTEGER"}));
    const EngineFeature text = schema("ROADS", "tv_polyline", {{"GEOM_ID", "char(4)"}});
    EXPECT_EQ(define("TERROVA", text).lines.back(), "TERROVA_DEF ROADS TV_GEOMETRY TV_POLYLINE GEOM_ID_1 CHAR(4)");
}

// A transfer identifier that a database keeps under its own name rules is the identifier again in
// INTERLIS: the writer gives it to its object, and the references that name the object still do.
TEST(DefinitionFormsTest, ATransferIdentifierInADatabaseColumnIsTheIdentifierAgain)
{
    const EngineFeature stored = schema("NETZ_PUNKT", "tv_point", {{"INTERLIS_OID", "integer"}, {"NAME", "char(8)"}});
    EXPECT_EQ(define("INTERLIS", stored).lines,
              (std::vector<std::string>{"VKX_RENAME NETZ_PUNKT NETZ_PUNKT INTERLIS_OID interlis_oid",
                                        "INTERLIS_DEF NETZ_PUNKT interlis_type interlis_point NAME char(8)"}));
    // Beside an identifier of its own it is a value like any other.
    const EngineFeature both =
        schema("T", "interlis_point", {{"interlis_oid", "integer"}, {"INTERLIS_OID", "integer"}});
    EXPECT_EQ(define("INTERLIS", both).lines.back(), "INTERLIS_DEF T interlis_type interlis_point INTERLIS_OID integer");
    EXPECT_EQ(define("TERROVA", stored).lines.back(),
              "TERROVA_DEF NETZ_PUNKT TV_GEOMETRY TV_POINT INTERLIS_OID INTEGER NAME CHAR(8)");
}

TEST(DefinitionFormsTest, SicadTypesBeginWithTheKindOfTheirGeometryAndKeepTheSourceType)
{
    DestinationTypes sicad("SICAD");
    const EngineFeature roads = schema("Strassen_Achse", "interlis_polyline", {{"Name", "char(40)"}});
    const EngineFeature lakes = schema("Gewaesser", "interlis_region", {});
    const EngineFeature table = schema("Codes", "interlis_none", {});
    const EngineFeature kept = schema("LI03", "SICAD_LI", {});
    const EngineFeature kind = schema("TX", "SICAD_TX", {}); // the reader names an element by its kind
    EXPECT_EQ(define("SICAD", roads, sicad).lines.back(),
              "SICAD_DEF LY01 sicad_etyp sicad_LY sicad_Name char(40) sicad_SOURCE_TYPE char(14)");
    EXPECT_EQ(define("SICAD", roads, sicad).destinationType, "LY02") << "each type gets a name of its own";
    EXPECT_EQ(define("SICAD", lakes, sicad).destinationType, "FL01");
    EXPECT_EQ(define("SICAD", table, sicad).destinationType, "OB01");
    const DefinitionLines same = define("SICAD", kept, sicad);
    EXPECT_EQ(same.lines.back(), "SICAD_DEF LI03 sicad_etyp sicad_LI") << "the kind it begins with";
    EXPECT_FALSE(same.renaming.has_value());
    EXPECT_EQ(define("SICAD", kind, sicad).destinationType, "TX");
    const DefinitionLines renamed = define("SICAD", lakes, sicad);
    ASSERT_TRUE(renamed.renaming.has_value());
    EXPECT_EQ(renamed.renaming->pairs.back(),
              (std::pair<std::string, std::string>{"vkx_feature_type", "sicad_SOURCE_TYPE"}));
}

// Only a SICAD source names its types by their kind: elsewhere a name that happens to begin with a
// kind says nothing (an LI holds two points, a line table LINIEN holds lines of any length).
TEST(DefinitionFormsTest, TheKindOfATypeFromAnotherFormatComesFromItsGeometryNotItsName)
{
    struct Case {
        const char* type;
        const char* geometry;
        const char* expected;
    } cases[] = {
        {"LINIEN", "tv_polyline", "LY01"}, {"LI", "interlis_polyline", "LY01"}, {"PKT", "tv_point", "PK01"},
        {"TX", "tv_point", "PK01"},        {"FLAECHEN", "tv_polygon", "FL01"}, {"LINIEN", "SICAD_LI", "LINIEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + std::string(" ") + c.geometry);
        EXPECT_EQ(define("SICAD", schema(c.type, c.geometry, {{"NAME", "char(8)"}})).destinationType, c.expected);
    }
}

// A type that came from SICAD through another format carries its element type (ETYP, or the source
// type a SICAD writer kept): it goes back to the bare kind its name gives, where that kind holds its
// geometry, so that the writer writes each feature's own element type and a text is a text again.
TEST(DefinitionFormsTest, ATypeCarryingItsSicadElementTypeGoesBackToItsKind)
{
    DestinationTypes sicad("SICAD");
    const EngineFeature texts = schema("GeneratedTopic_TX", "interlis_point",
                                       {{"ETYP", "char(5)"}, {"TXT", "char(254)"}, {"H", "decimal(17,6)"}});
    const DefinitionLines text = define("SICAD", texts, sicad);
    EXPECT_EQ(text.destinationType, "TX");
    EXPECT_EQ(text.lines.back(), "SICAD_DEF TX sicad_etyp sicad_TX sicad_X float sicad_Y float sicad_TXT char(254) "
                                 "sicad_H number(17,6) sicad_SOURCE_TYPE char(17)");
    const EngineFeature circles = schema("KR", "tv_point", {{"ETYP", "char(5)"}, {"R", "DOUBLE"}});
    EXPECT_EQ(define("SICAD", circles, sicad).destinationType, "KR");
    EXPECT_EQ(define("SICAD", schema("Other_TX", "interlis_point", {{"ETYP", "char(5)"}}), sicad).destinationType,
              "TX01")
        << "the bare kind is taken";
    // A kind that does not hold the geometry, or a name that is no element type, is no kind.
    EXPECT_EQ(define("SICAD", schema("T_LY", "interlis_point", {{"ETYP", "char(5)"}}), sicad).destinationType,
              "PK01");
    EXPECT_EQ(define("SICAD", schema("T_LINIEN", "interlis_polyline", {{"ETYP", "char(5)"}}), sicad).destinationType,
              "LY01");
    // The source type a SICAD writer kept stays the source type.
    const DefinitionLines kept =
        define("SICAD", schema("LY", "tv_polyline", {{"SOURCE_TYPE", "char(6)"}, {"ETYP", "char(5)"}}), sicad);
    EXPECT_EQ(kept.destinationType, "LY");
    EXPECT_EQ(kept.lines.back(), "SICAD_DEF LY sicad_etyp sicad_LY sicad_SOURCE_TYPE char(6)");
    EXPECT_FALSE(kept.renaming.has_value());
}

// Attributes of another format named like the header fields and coordinates of a SICAD element are
// values of their own: each is renamed and kept. A SICAD element's own header fields are the writer's.
TEST(DefinitionFormsTest, AttributesNamedLikeSicadHeaderFieldsAreRenamedAndKept)
{
    const EngineFeature table = schema("T_Punkt", "interlis_point",
                                       {{"STU", "integer"}, {"ENUM", "integer"}, {"EB", "integer"}, {"X", "float"},
                                        {"Name", "char(8)"}});
    const DefinitionLines lines = define("SICAD", table);
    EXPECT_EQ(lines.lines.back(), "SICAD_DEF PK01 sicad_etyp sicad_PK sicad_X float sicad_Y float sicad_STU_1 integer "
                                  "sicad_ENUM_1 integer sicad_EB_1 integer sicad_X_1 float sicad_Name char(8) "
                                  "sicad_SOURCE_TYPE char(7)");
    ASSERT_TRUE(lines.renaming.has_value());
    const auto& pairs = lines.renaming->pairs;
    for (const char* name : {"STU", "ENUM", "EB", "X"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(pairs.begin(), pairs.end(),
                            std::pair<std::string, std::string>{name, "sicad_" + std::string(name) + "_1"}),
                  pairs.end());
    }
    const DefinitionLines element =
        define("SICAD", schema("PK", "SICAD_PK", {{"ETYP", "char(5)"}, {"STU", "integer"}, {"ENUM", "integer"}}));
    EXPECT_EQ(element.lines.back(), "SICAD_DEF PK sicad_etyp sicad_PK sicad_X float sicad_Y float");
}

// Names holding double quotes, blanks or backslashes are written so that the engine reads back the
// very names of the source; a name no mapping-file word can hold is refused, naming it.
TEST(DefinitionFormsTest, EveryWrittenNameReadsBackAsTheSourcesName)
{
    const EngineFeature quoted =
        schema("LI", "SICAD_LI", {{"\"AA", "char(8)"}, {"BB\"", "char(8)"}, {"C D\\", "char(8)"}});
    for (const char* form : {"SICAD", "INTERLIS", "TERROVA"}) {
        SCOPED_TRACE(form);
        const DefinitionLines lines = define(form, quoted);
        ASSERT_TRUE(lines.renaming.has_value());
        const Words read = splitWords(lines.lines[lines.lines.size() - 2]);
        Renamings renamings;
        std::string error;
        ASSERT_TRUE(renamings.add(read, error)) << error;
        ASSERT_NE(renamings.find("LI"), nullptr);
        EXPECT_EQ(renamings.find("LI")->pairs, lines.renaming->pairs);
        std::vector<std::string> sources;
        for (const auto& pair : lines.renaming->pairs)
            sources.push_back(pair.first);
        EXPECT_EQ(sources, (std::vector<std::string>{"\"AA", "BB\"", "C D\\"}));
    }
    for (const char* name : {"line\nbreak", "$(HOME)", "f@calc(1)", "bell\a"}) {
        SCOPED_TRACE(name);
        DestinationTypes types("SICAD");
        DefinitionLines lines;
        std::string error;
        EXPECT_FALSE(definitionLines("SICAD", "SICAD", schema("LI", "SICAD_LI", {{name, "char(8)"}}), types, lines, error));
        EXPECT_NE(error.find("cannot be written to the mapping file"), std::string::npos) << error;
        EXPECT_NE(error.find("of the schema of `LI'"), std::string::npos) << error;
    }
}

// Many types of one kind are numbered in one pass: each name is found without counting up from 1.
TEST(DefinitionFormsTest, ManySicadTypesOfOneKindAreNumberedInTurn)
{
    DestinationTypes sicad("SICAD");
    define("SICAD", schema("LY05", "SICAD_LY", {}), sicad); // a name of the source, kept
    constexpr int kTypes = 100000;
    std::set<std::string> names;
    std::string last;
    for (int i = 0; i < kTypes; ++i) {
        last = define("SICAD", schema("T" + std::to_string(i), "interlis_polyline", {}), sicad).destinationType;
        names.insert(last);
    }
    EXPECT_EQ(names.size(), size_t(kTypes));
    EXPECT_FALSE(names.count("LY05"));
    EXPECT_TRUE(names.count("LY04") && names.count("LY06"));
    EXPECT_EQ(last, "LY100001");
}

TEST(DefinitionFormsTest, TypesHoldTheirValuesWhole)
{
    const EngineFeature values =
        schema("t", "tv_none",
               {{"d", "date"}, {"n", "number(10,2)"}, {"b", "boolean"}, {"x", "blob"}, {"s", "smallint"}});
    EXPECT_EQ(define("TERROVA", values).lines.back(),
              "TERROVA_DEF T TV_GEOMETRY TV_NONE D CHAR(10) N NUMBER(10,2) B BOOLEAN X CHAR(254) S SMALLINT");
    const DefinitionLines interlis = define("INTERLIS", values);
    EXPECT_EQ(
        interlis.lines.back(),
        "INTERLIS_DEF t interlis_type interlis_none d date n decimal(10,2) b logical x char(254) s smallint");
    EXPECT_NE(std::find(interlis.lines.begin(), interlis.lines.end(), "# x: type blob written as char(254)"),
              interlis.lines.end());
}

TEST(DefinitionFormsTest, UnknownGeometryIsToldAndWrittenWithout)
{
    const DefinitionLines lines = define("INTERLIS", schema("odd", "SICAD_BO_none", {}));
    EXPECT_EQ(lines.lines.back(), "INTERLIS_DEF odd interlis_type interlis_none");
    ASSERT_EQ(lines.warnings.size(), 1u);
    EXPECT_NE(lines.warnings[0].find("SICAD_BO_none"), std::string::npos);
}

} // namespace
} // namespace vkxengine

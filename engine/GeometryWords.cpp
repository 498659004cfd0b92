/*
 * Constant tables tie together the geometry words of schemas, the geometry classes, the words each
 * destination form uses, and the attribute names that carry radii, angles and texts. The functions
 * below scan these tables from the top. A reader's word becomes a class and a family, a list of
 * classes is reduced to one the destination can write, and that class gives a word and a set of
 * attribute names. Where several rows match, a function that returns one answer takes the first,
 * so row order is part of the behaviour. Nothing here changes at run time, so the functions can be
 * called in any order.
 */
#include "GeometryWords.h"

#include "Text.h"
#include "vkxinterfaces.h"

#include <algorithm>
#include <array>

namespace vkxengine {

namespace {

using C = GeometryClass;

// Ties one schema word to its class and to the reader family that writes it. Each word has a
// single row, so the order of these rows does not affect a lookup.
struct WordRow {
    std::string_view word;
    C kind;
    // The same spelling as RoleRow::family, so the family found for a word can be passed on to
    // sourceRoles.
    std::string_view family;
};

// Every word a reader writes into its schema.
constexpr std::array kSchemaWords = {
    // the engine's test format
    WordRow{"testfmt_none", C::None, "TESTFMT"},
    WordRow{"testfmt_point", C::Point, "TESTFMT"},
    WordRow{"testfmt_line", C::Line, "TESTFMT"},
    WordRow{"testfmt_polygon", C::Area, "TESTFMT"},
    WordRow{"testfmt_donut", C::Area, "TESTFMT"},
    WordRow{"testfmt_aggregate", C::Aggregate, "TESTFMT"},
    // INTERLIS: a line of arc pieces unstroked is an arc; surfaces and areas are regions
    WordRow{"interlis_none", C::None, "INTERLIS"},
    WordRow{"interlis_point", C::Point, "INTERLIS"},
    WordRow{"interlis_polyline", C::Line, "INTERLIS"},
    WordRow{"interlis_arc", C::Arc, "INTERLIS"},
    WordRow{"interlis_region", C::Area, "INTERLIS"},
    WordRow{"interlis_aggregate", C::Aggregate, "INTERLIS"},
    // Terrova: a column of any shape says so first, then names the kinds it holds, the richest first
    WordRow{"tv_geometry", C::Any, "TERROVA"},
    WordRow{"tv_none", C::None, "TERROVA"},
    WordRow{"tv_point", C::Point, "TERROVA"},
    WordRow{"tv_polyline", C::Line, "TERROVA"},
    WordRow{"tv_polygon", C::Area, "TERROVA"},
    WordRow{"tv_arc", C::Arc, "TERROVA"},
    WordRow{"tv_ellipse", C::Ellipse, "TERROVA"},
    // SICAD: "SICAD_" and the element kind; a stroked arc is a line of arc values, an unstroked one its centre with
    // radius and angles; FL is a point unless its boundary is assembled into a surface
    WordRow{"SICAD_none", C::None, "SICAD"},
    WordRow{"SICAD_PK", C::Point, "SICAD"},
    WordRow{"SICAD_PG", C::Point, "SICAD"},
    WordRow{"SICAD_PA", C::Point, "SICAD"},
    WordRow{"SICAD_PI", C::Point, "SICAD"},
    WordRow{"SICAD_PR", C::Point, "SICAD"},
    WordRow{"SICAD_PM", C::Point, "SICAD"},
    WordRow{"SICAD_QD", C::Point, "SICAD"},
    WordRow{"SICAD_FI", C::Point, "SICAD"},
    WordRow{"SICAD_GE", C::Point, "SICAD"},
    WordRow{"SICAD_MT", C::Point, "SICAD"},
    WordRow{"SICAD_MM", C::Point, "SICAD"},
    WordRow{"SICAD_TF", C::Point, "SICAD"},
    WordRow{"SICAD_TA", C::Point, "SICAD"},
    WordRow{"SICAD_TP", C::Point, "SICAD"},
    WordRow{"SICAD_FR", C::Point, "SICAD"},
    WordRow{"SICAD_FL", C::Point, "SICAD"},
    WordRow{"SICAD_OB", C::Point, "SICAD"}, // an object at its position
    WordRow{"SICAD_TX", C::Text, "SICAD"},
    WordRow{"SICAD_SY", C::Symbol, "SICAD"},
    WordRow{"SICAD_KR", C::Circle, "SICAD"},
    WordRow{"SICAD_LI", C::Line, "SICAD"},
    WordRow{"SICAD_LY", C::Line, "SICAD"},
    WordRow{"SICAD_SN", C::Line, "SICAD"},
    WordRow{"SICAD_BO_STROKE", C::StrokedArc, "SICAD"},
    WordRow{"SICAD_BO", C::Arc, "SICAD"},
    WordRow{"SICAD_surface", C::Area, "SICAD"},
    WordRow{"SICAD_AW", C::None, "SICAD"},
    WordRow{"SICAD_M1", C::None, "SICAD"},
    WordRow{"SICAD_MS", C::None, "SICAD"},
    WordRow{"SICAD_RN", C::None, "SICAD"},
    WordRow{"SICAD_LT", C::None, "SICAD"},
    WordRow{"SICAD_RO", C::None, "SICAD"},
    WordRow{"SICAD_QS", C::None, "SICAD"},
    WordRow{"SICAD_FD", C::None, "SICAD"},
};

// One word a destination form uses for one class. Neither pair is unique: a class may have several
// words (SICAD lines are LY, LI and SN) and a word may serve several classes (interlis_point also
// stands for texts and circles). Moving a row can therefore change the word written for a class as
// well as the class a word is read back as.
struct FormRow {
    std::string_view form;
    C kind;
    std::string_view word;
};

// The writer's word for each class; the first row of a word is the class it is read back as.
constexpr std::array kDestinationWords = {
    FormRow{"INTERLIS", C::None, "interlis_none"},
    FormRow{"INTERLIS", C::Point, "interlis_point"},
    FormRow{"INTERLIS", C::Text, "interlis_point"},
    FormRow{"INTERLIS", C::Symbol, "interlis_point"},
    FormRow{"INTERLIS", C::Circle, "interlis_point"},
    FormRow{"INTERLIS", C::Ellipse, "interlis_point"},
    FormRow{"INTERLIS", C::Line, "interlis_polyline"},
    FormRow{"INTERLIS", C::Arc, "interlis_arc"},
    FormRow{"INTERLIS", C::StrokedArc, "interlis_polyline"},
    FormRow{"INTERLIS", C::Area, "interlis_region"},
    FormRow{"INTERLIS", C::Aggregate, "interlis_none"},
    FormRow{"TERROVA", C::None, "TV_NONE"},
    FormRow{"TERROVA", C::Point, "TV_POINT"},
    FormRow{"TERROVA", C::Text, "TV_POINT"},
    FormRow{"TERROVA", C::Symbol, "TV_POINT"},
    FormRow{"TERROVA", C::Circle, "TV_POINT"},
    FormRow{"TERROVA", C::Ellipse, "TV_ELLIPSE"},
    FormRow{"TERROVA", C::Line, "TV_POLYLINE"},
    FormRow{"TERROVA", C::Arc, "TV_ARC"},
    FormRow{"TERROVA", C::StrokedArc, "TV_POLYLINE"},
    FormRow{"TERROVA", C::Area, "TV_POLYGON"},
    FormRow{"TERROVA", C::Aggregate, "TV_NONE"},
    FormRow{"TERROVA", C::Any, "TV_GEOMETRY"},
    // SICAD: the element kinds; the first row of a class is the kind a new type name begins with
    FormRow{"SICAD", C::None, "OB"},
    FormRow{"SICAD", C::None, "AW"},
    FormRow{"SICAD", C::None, "M1"},
    FormRow{"SICAD", C::None, "MS"},
    FormRow{"SICAD", C::None, "RN"},
    FormRow{"SICAD", C::None, "LT"},
    FormRow{"SICAD", C::None, "RO"},
    FormRow{"SICAD", C::None, "QS"},
    FormRow{"SICAD", C::None, "FD"},
    FormRow{"SICAD", C::Point, "PK"},
    FormRow{"SICAD", C::Point, "PG"},
    FormRow{"SICAD", C::Point, "PA"},
    FormRow{"SICAD", C::Point, "PI"},
    FormRow{"SICAD", C::Point, "PR"},
    FormRow{"SICAD", C::Point, "PM"},
    FormRow{"SICAD", C::Point, "QD"},
    FormRow{"SICAD", C::Point, "FI"},
    FormRow{"SICAD", C::Point, "GE"},
    FormRow{"SICAD", C::Point, "MT"},
    FormRow{"SICAD", C::Point, "MM"},
    FormRow{"SICAD", C::Point, "TF"},
    FormRow{"SICAD", C::Point, "TA"},
    FormRow{"SICAD", C::Point, "TP"},
    FormRow{"SICAD", C::Point, "FR"},
    FormRow{"SICAD", C::Point, "FL"},
    FormRow{"SICAD", C::Point, "OB"}, // an object keeps its name and its position
    FormRow{"SICAD", C::Text, "TX"},
    FormRow{"SICAD", C::Symbol, "SY"},
    FormRow{"SICAD", C::Circle, "KR"},
    FormRow{"SICAD", C::Ellipse, "PK"},
    FormRow{"SICAD", C::Line, "LY"},
    FormRow{"SICAD", C::Line, "LI"},
    FormRow{"SICAD", C::Line, "SN"},
    FormRow{"SICAD", C::Arc, "BO"},
    FormRow{"SICAD", C::StrokedArc, "BO"},
    FormRow{"SICAD", C::Area, "FL"},
    FormRow{"SICAD", C::Aggregate, "OB"},
};

// One attribute name that carries one role of a geometry, for one format, direction and class. The
// same name may stand in many rows and with different roles: the SICAD reader's "W" is the angle
// of a text but the sweep of an arc, so a name alone does not settle the role.
struct RoleRow {
    std::string_view family; // a reader's format, a writer's form, or "VIEWER"
    bool source;             // read by the reader (else taken by the writer or the viewer)
    C kind;
    // The link between formats: a reader's "R" and the viewer's "vkx_primary_axis" share no
    // spelling, only PrimaryAxis.
    GeometryRole role;
    std::string_view name;
    bool derived;
};

using R = GeometryRole;
// Rows come back from the lookups in this order. An INTERLIS arc has two writer rows for
// PrimaryAxis, "radius" before "ellipse_pax", and destinationRoles returns both, so a role may
// occur more than once in a result.
constexpr std::array kRoles = {
    // SICAD reader: texts, circles and arcs keep their attribute lines; the second axis and the
    // rotation are worked out by the reader
    RoleRow{"SICAD", true, C::Text, R::TextString, "TXT", false},
    RoleRow{"SICAD", true, C::Text, R::TextHeight, "H", false},
    RoleRow{"SICAD", true, C::Text, R::TextAngle, "W", false},
    RoleRow{"SICAD", true, C::Circle, R::PrimaryAxis, "R", false},
    RoleRow{"SICAD", true, C::Circle, R::SecondaryAxis, "SICAD_SAX", true},
    RoleRow{"SICAD", true, C::Circle, R::Rotation, "SICAD_ROT", true},
    RoleRow{"SICAD", true, C::Arc, R::PrimaryAxis, "R", false},
    RoleRow{"SICAD", true, C::Arc, R::SecondaryAxis, "SICAD_SAX", true},
    RoleRow{"SICAD", true, C::Arc, R::Rotation, "SICAD_ROT", true},
    RoleRow{"SICAD", true, C::Arc, R::StartAngle, "SICAD_STA", false},
    RoleRow{"SICAD", true, C::Arc, R::SweepAngle, "W", false},
    RoleRow{"SICAD", true, C::StrokedArc, R::PrimaryAxis, "R", false},
    RoleRow{"SICAD", true, C::StrokedArc, R::SecondaryAxis, "SICAD_SAX", true},
    RoleRow{"SICAD", true, C::StrokedArc, R::Rotation, "SICAD_ROT", true},
    RoleRow{"SICAD", true, C::StrokedArc, R::StartAngle, "SICAD_STA", false},
    RoleRow{"SICAD", true, C::StrokedArc, R::SweepAngle, "W", false},
    // SICAD writer: the attribute lines of its layouts; an arc's end points from radius and angles
    RoleRow{"SICAD", false, C::Text, R::TextString, "sicad_TXT", false},
    RoleRow{"SICAD", false, C::Text, R::TextHeight, "sicad_H", false},
    RoleRow{"SICAD", false, C::Text, R::TextAngle, "sicad_W", false},
    RoleRow{"SICAD", false, C::Circle, R::PrimaryAxis, "sicad_R", false},
    RoleRow{"SICAD", false, C::Arc, R::PrimaryAxis, "sicad_R", false},
    RoleRow{"SICAD", false, C::Arc, R::StartAngle, "start_angle", false},
    RoleRow{"SICAD", false, C::Arc, R::SweepAngle, "sicad_W", false},
    // INTERLIS: the reader's names; the writer takes a centre with a radius as an arc, and a line's
    // parts with their radii as one line of straights and arcs
    RoleRow{"INTERLIS", true, C::Line, R::PartRadius, "radius", false},
    RoleRow{"INTERLIS", true, C::Arc, R::PartRadius, "radius", false},
    RoleRow{"INTERLIS", false, C::Line, R::PartRadius, "radius", false},
    RoleRow{"INTERLIS", false, C::Arc, R::PartRadius, "radius", false},
    RoleRow{"INTERLIS", true, C::Arc, R::PrimaryAxis, "ellipse_pax", false},
    RoleRow{"INTERLIS", true, C::Arc, R::SecondaryAxis, "ellipse_sax", true},
    RoleRow{"INTERLIS", true, C::Arc, R::Rotation, "ellipse_rot", true},
    RoleRow{"INTERLIS", true, C::Arc, R::StartAngle, "ellipse_stangle", false},
    RoleRow{"INTERLIS", true, C::Arc, R::SweepAngle, "ellipse_swangle", false},
    RoleRow{"INTERLIS", true, C::Arc, R::MiddleAngle, "ellipse_midangle", true},
    RoleRow{"INTERLIS", false, C::Arc, R::MiddleAngle, "ellipse_midangle", false},
    RoleRow{"INTERLIS", false, C::Arc, R::PrimaryAxis, "radius", false},
    RoleRow{"INTERLIS", false, C::Arc, R::PrimaryAxis, "ellipse_pax", false},
    RoleRow{"INTERLIS", false, C::Arc, R::SecondaryAxis, "ellipse_sax", false},
    RoleRow{"INTERLIS", false, C::Arc, R::Rotation, "ellipse_rotation", false},
    RoleRow{"INTERLIS", false, C::Arc, R::StartAngle, "ellipse_stangle", false},
    RoleRow{"INTERLIS", false, C::Arc, R::SweepAngle, "ellipse_swangle", false},
    // Terrova: one set of names for reading and writing; an arc is circular (its second axis is its
    // radius, its rotation 0), an ellipse's axes and rotation are its own
    RoleRow{"TERROVA", true, C::Arc, R::PrimaryAxis, "tv_prim_axis", false},
    RoleRow{"TERROVA", true, C::Arc, R::SecondaryAxis, "tv_sec_axis", true},
    RoleRow{"TERROVA", true, C::Arc, R::Rotation, "tv_rotation", true},
    RoleRow{"TERROVA", true, C::Arc, R::StartAngle, "tv_start", false},
    RoleRow{"TERROVA", true, C::Arc, R::SweepAngle, "tv_sweep", false},
    RoleRow{"TERROVA", true, C::Any, R::PrimaryAxis, "tv_prim_axis", false},
    RoleRow{"TERROVA", true, C::Any, R::SecondaryAxis, "tv_sec_axis", false},
    RoleRow{"TERROVA", true, C::Any, R::Rotation, "tv_rotation", false},
    RoleRow{"TERROVA", true, C::Any, R::StartAngle, "tv_start", false},
    RoleRow{"TERROVA", true, C::Any, R::SweepAngle, "tv_sweep", false},
    RoleRow{"TERROVA", true, C::Ellipse, R::PrimaryAxis, "tv_prim_axis", false},
    RoleRow{"TERROVA", true, C::Ellipse, R::SecondaryAxis, "tv_sec_axis", false},
    RoleRow{"TERROVA", true, C::Ellipse, R::Rotation, "tv_rotation", false},
    RoleRow{"TERROVA", false, C::Arc, R::PrimaryAxis, "tv_prim_axis", false},
    RoleRow{"TERROVA", false, C::Arc, R::SecondaryAxis, "tv_sec_axis", false},
    RoleRow{"TERROVA", false, C::Arc, R::Rotation, "tv_rotation", false},
    RoleRow{"TERROVA", false, C::Arc, R::StartAngle, "tv_start", false},
    RoleRow{"TERROVA", false, C::Arc, R::SweepAngle, "tv_sweep", false},
    RoleRow{"TERROVA", false, C::Any, R::PrimaryAxis, "tv_prim_axis", false},
    RoleRow{"TERROVA", false, C::Any, R::SecondaryAxis, "tv_sec_axis", false},
    RoleRow{"TERROVA", false, C::Any, R::Rotation, "tv_rotation", false},
    RoleRow{"TERROVA", false, C::Any, R::StartAngle, "tv_start", false},
    RoleRow{"TERROVA", false, C::Any, R::SweepAngle, "tv_sweep", false},
    RoleRow{"TERROVA", false, C::Ellipse, R::PrimaryAxis, "tv_prim_axis", false},
    RoleRow{"TERROVA", false, C::Ellipse, R::SecondaryAxis, "tv_sec_axis", false},
    RoleRow{"TERROVA", false, C::Ellipse, R::Rotation, "tv_rotation", false},
    // the viewer's drawing of texts, ellipses (a circle is one) and arcs
    RoleRow{"VIEWER", false, C::Text, R::TextString, "vkx_text_string", false},
    RoleRow{"VIEWER", false, C::Text, R::TextHeight, "vkx_text_size", false},
    RoleRow{"VIEWER", false, C::Text, R::TextAngle, "vkx_rotation", false},
    RoleRow{"VIEWER", false, C::Circle, R::PrimaryAxis, "vkx_primary_axis", false},
    RoleRow{"VIEWER", false, C::Circle, R::SecondaryAxis, "vkx_secondary_axis", false},
    RoleRow{"VIEWER", false, C::Circle, R::Rotation, "vkx_rotation", false},
    RoleRow{"VIEWER", false, C::Ellipse, R::PrimaryAxis, "vkx_primary_axis", false},
    RoleRow{"VIEWER", false, C::Ellipse, R::SecondaryAxis, "vkx_secondary_axis", false},
    RoleRow{"VIEWER", false, C::Ellipse, R::Rotation, "vkx_rotation", false},
    RoleRow{"VIEWER", false, C::Arc, R::PrimaryAxis, "vkx_primary_axis", false},
    RoleRow{"VIEWER", false, C::Arc, R::SecondaryAxis, "vkx_secondary_axis", false},
    RoleRow{"VIEWER", false, C::Arc, R::Rotation, "vkx_rotation", false},
    RoleRow{"VIEWER", false, C::Arc, R::StartAngle, "vkx_start_angle", false},
    RoleRow{"VIEWER", false, C::Arc, R::SweepAngle, "vkx_sweep_angle", false},
};

// Collects the matching rows in table order for sourceRoles, destinationRoles and sourceArcRoles.
// A class without rows, such as a SICAD line, gives an empty list and not an error. The direction
// has to match too, because a name like "tv_start" is listed once for reading and once for
// writing.
std::vector<RoleName> roles(std::string_view family, bool source, GeometryClass kind)
{
    std::vector<RoleName> found;
    for (const RoleRow& row : kRoles)
        if (row.source == source && row.kind == kind && equalsIgnoreCase(row.family, family))
            found.push_back({row.role, row.name, row.derived});
    return found;
}

// An INTERLIS arc is a line of arc pieces, which may have straight parts too.
bool arcsTakeStraights(std::string_view form)
{
    return equalsIgnoreCase(form, "INTERLIS");
}

// The classes whose geometry can be given as a single point, with the rest of the shape held in
// attributes such as radius, angles or text. classTakes relies on it for the classes without a
// case of their own.
bool isCentred(GeometryClass kind)
{
    return kind == C::Point || kind == C::Text || kind == C::Symbol || kind == C::Circle ||
           kind == C::Ellipse || kind == C::Arc;
}

} // namespace

// Returns a string literal, so the result is never null and needs no freeing. The switch has no
// default, which lets a compiler warn when a class is added without a name; a value outside the
// enumeration ends up as "none" too.
const char* geometryClassName(GeometryClass kind)
{
    switch (kind) {
    case C::None:
        return "none";
    case C::Point:
        return "point";
    case C::Text:
        return "text";
    case C::Symbol:
        return "symbol";
    case C::Circle:
        return "circle";
    case C::Ellipse:
        return "ellipse";
    case C::Line:
        return "line";
    case C::Arc:
        return "arc";
    case C::StrokedArc:
        return "stroked arc";
    case C::Area:
        return "area";
    case C::Aggregate:
        return "aggregate";
    case C::Any:
        return "any";
    }
    return "none";
}

// Gives the wording for a role, not an attribute name. PrimaryAxis reads "radius" for ellipses as
// well, since the class is not known here. A value outside the enumeration gives an empty string,
// not null.
const char* geometryRoleName(GeometryRole role)
{
    switch (role) {
    case R::TextString:
        return "text";
    case R::TextHeight:
        return "text height";
    case R::TextAngle:
        return "text angle";
    case R::PrimaryAxis:
        return "radius";
    case R::SecondaryAxis:
        return "second axis";
    case R::Rotation:
        return "rotation";
    case R::StartAngle:
        return "start angle";
    case R::SweepAngle:
        return "sweep angle";
    case R::PartRadius:
        return "radius of a line part";
    case R::MiddleAngle:
        return "angle of the middle point";
    }
    return "";
}

// Looks up a reader's word without regard to case, so "TV_POINT" and "tv_point" both give Point of
// TERROVA. An unknown word gives nullopt, which differs from a known word without geometry such as
// "SICAD_AW", whose class is None. Bare SICAD kinds like "LY" are not in this table;
// destinationClass handles those.
std::optional<GeometryWord> geometryWord(std::string_view word)
{
    for (const WordRow& row : kSchemaWords)
        if (equalsIgnoreCase(row.word, word))
            return GeometryWord{row.kind, row.family};
    return std::nullopt;
}

// Takes the first row of the form and class: a SICAD line gives "LY" although LI and SN follow,
// and a stroked arc in INTERLIS gives "interlis_polyline". The result is empty when the form is
// unknown or has no word for the class, as with Any in SICAD or INTERLIS; writtenClass depends on
// that empty result.
std::string destinationWord(std::string_view form, GeometryClass kind)
{
    for (const FormRow& row : kDestinationWords)
        if (row.kind == kind && equalsIgnoreCase(row.form, form))
            return std::string(row.word);
    return {};
}

// Returns every element kind listed for the class, in table order, so the first entry equals
// destinationWord("SICAD", kind): Line gives LY, LI, SN. Any has no SICAD row and gives an empty
// list.
std::vector<std::string_view> sicadKinds(GeometryClass kind)
{
    std::vector<std::string_view> kinds;
    for (const FormRow& row : kDestinationWords)
        if (row.kind == kind && row.form == "SICAD")
            kinds.push_back(row.word);
    return kinds;
}

// The reverse of destinationWord, but not an exact inverse, since classes share words: a text
// written as "TV_POINT" is read back as Point. An unknown form or word gives nullopt.
std::optional<GeometryClass> destinationClass(std::string_view form, std::string_view word)
{
    const bool sicad = equalsIgnoreCase(form, "SICAD");
    // A SICAD type name only has to begin with its element kind, so "LY_ROADS" is looked up as
    // "LY" and gives Line. Starting at position 0, substr does not throw on a short or empty word;
    // fewer than two characters simply match no row. FL needs the early return below because its
    // Point row stands before its Area row.
    const std::string_view key = sicad ? word.substr(0, 2) : word;
    // A SICAD FL is written as an area; the other words are read back as their first row says.
    if (sicad && key == "FL")
        return C::Area;
    // SICAD kinds must match in exact case, so "ly_roads" finds nothing, while words of the other
    // forms match in any case. The first row decides: "OB" gives None although it is also listed
    // under Point, and "BO" gives Arc, not StrokedArc.
    for (const FormRow& row : kDestinationWords)
        if (equalsIgnoreCase(row.form, form) && (sicad ? row.word == key : equalsIgnoreCase(row.word, key)))
            return row.kind;
    return std::nullopt;
}

// Reduces the classes a source feature may hold to the single class its destination definition is
// written with. The order of the alternatives matters, because apart from a mix of arcs and lines
// the first usable one wins.
GeometryClass writtenClass(std::string_view form, const std::vector<GeometryClass>& alternatives)
{
    // Besides giving a featureless list its class, this return protects what follows: front()
    // needs an element, and all_of would be true for an empty list.
    if (alternatives.empty())
        return C::None;
    // True when each alternative is one of the two classes. Passing the same class twice asks
    // whether the list holds nothing else.
    const auto only = [&](C a, C b) {
        return std::all_of(alternatives.begin(), alternatives.end(),
                           [&](C kind) { return kind == a || kind == b; });
    };
    // True only for a real mix: {Arc, Line} passes, while {Arc}, {Line, Line} and {Arc, Line,
    // Area} do not.
    const bool arcsAndLines = only(C::Arc, C::Line) && !only(C::Arc, C::Arc) && !only(C::Line, C::Line);
    // For TERROVA, {Arc, Line} becomes Line, whereas INTERLIS goes on to the next step and keeps
    // Arc, because its arc class can hold straight parts.
    if (arcsAndLines && !arcsTakeStraights(form))
        return C::Line;
    // A concrete first class is used as it stands: {Area, Point} gives Area, and the point is not
    // considered.
    if (alternatives.front() != C::Any)
        return alternatives.front();
    // The list starts with Any. TERROVA has the word TV_GEOMETRY for it, so the column can stay
    // open to any shape.
    if (!destinationWord(form, C::Any).empty())
        return C::Any;
    // Without a word for Any, the first concrete class stands in: {Any, Area, Line} gives Area for
    // SICAD. A list of nothing but Any leaves no class to choose and ends as None.
    const auto held =
        std::find_if(alternatives.begin(), alternatives.end(), [](C kind) { return kind != C::Any; });
    return held != alternatives.end() ? *held : C::None;
}

// Tells whether a feature with this VKX_GEOM_ code can be written to a type of the given class.
// The two checks before the switch apply to each class, even to Aggregate, which otherwise takes
// nothing.
bool classTakes(std::string_view form, GeometryClass kind, int geometryCode)
{
    if (equalsIgnoreCase(form, "GENERIC"))
        return true;
    // A feature without geometry fits any class, so it is accepted before the class is looked at.
    if (geometryCode == VKX_GEOM_UNDEFINED)
        return true;
    switch (kind) {
    case C::None:
        // A SICAD element of a kind without geometry of its own (an object) is written at its point.
        return equalsIgnoreCase(form, "SICAD") && geometryCode == VKX_GEOM_POINT;
    case C::Aggregate:
        return false;
    // An open column takes each single shape, but not a collection of them.
    case C::Any:
        return geometryCode != VKX_GEOM_AGGREGATE;
    // A stroked arc has already been turned into a line of points, so it is tested like a line and
    // its centre point is refused.
    case C::Line:
    case C::StrokedArc:
        return geometryCode == VKX_GEOM_LINE;
    // destinationClass reads each SICAD FL type as Area, while the reader's SICAD_FL is a point.
    // Without the point exception, such features would be refused by the type of the same kind.
    case C::Area:
        // A SICAD FL element is also written about its point.
        return geometryCode == VKX_GEOM_POLYGON || geometryCode == VKX_GEOM_DONUT ||
               (equalsIgnoreCase(form, "SICAD") && geometryCode == VKX_GEOM_POINT);
    // An arc arrives either as its centre point with radius and angles in attributes, or as a
    // line. The line is accepted for INTERLIS and SICAD only, so TERROVA refuses a line for an arc
    // type.
    case C::Arc:
        return geometryCode == VKX_GEOM_POINT ||
               (geometryCode == VKX_GEOM_LINE && (arcsTakeStraights(form) || equalsIgnoreCase(form, "SICAD")));
    // Point, Text, Symbol, Circle and Ellipse end here and take a point only. A value outside the
    // enumeration is not centred and is refused.
    default:
        return isCentred(kind) && geometryCode == VKX_GEOM_POINT;
    }
}

// The names a reader gives the parts of a geometry. It takes the family found by geometryWord:
// "SICAD_KR" leads to SICAD and Circle, and so to "R", "SICAD_SAX" and "SICAD_ROT".
std::vector<RoleName> sourceRoles(std::string_view family, GeometryClass kind)
{
    return roles(family, true, kind);
}

// The names a writer, or the viewer when the form is "VIEWER", takes the parts from. Roles match
// these with sourceRoles: a SICAD circle's "R" and the viewer's "vkx_primary_axis" are both
// PrimaryAxis.
std::vector<RoleName> destinationRoles(std::string_view form, GeometryClass kind)
{
    return roles(form, false, kind);
}

// One set of reader names for each family that reads arcs, in the order SICAD, INTERLIS, TERROVA.
// The sets do not carry their family, and rows for stroked arcs are left out.
std::vector<std::vector<RoleName>> sourceArcRoles()
{
    std::vector<std::vector<RoleName>> sets;
    std::vector<std::string_view> families;
    for (const RoleRow& row : kRoles)
        if (row.source && row.kind == C::Arc &&
            std::find(families.begin(), families.end(), row.family) == families.end()) {
            // Recording the family makes its remaining arc rows skip this block: the first SICAD
            // arc row fetches the whole set of five names, and the next four add nothing.
            families.push_back(row.family);
            sets.push_back(roles(row.family, true, C::Arc));
        }
    return sets;
}

// Tells whether a name belongs to the geometry and not to the feature's own data. It does when the
// form's writer takes it, for whatever class, or when readers produce it and each reader row marks
// it as derived. So "SICAD_SAX" counts for every form, but "R" does not count for INTERLIS,
// because it is a real attribute line of the source. Names are compared in exact case.
bool isGeometryAttributeName(std::string_view form, std::string_view name)
{
    // derived starts true and is narrowed by each reader row, so one row that is not derived is
    // enough to refuse: "tv_sec_axis" is derived for arcs but not for ellipses. read is needed
    // beside it, since a name found in no row would otherwise pass.
    bool read = false, derived = true;
    for (const RoleRow& row : kRoles) {
        if (row.name != name)
            continue;
        // A writer row of the given form settles the question at once. Writer rows of other forms
        // count for nothing, so "vkx_rotation" is refused for SICAD and accepted for VIEWER.
        if (!row.source && equalsIgnoreCase(row.family, form))
            return true;
        if (row.source) {
            read = true;
            derived = derived && row.derived;
        }
    }
    return read && derived;
}

// For a reader's second axis or rotation, tells how a circular shape supplies the value: the
// second axis equals the radius, whose attribute name is returned with the role. The name alone
// decides, and "tv_sec_axis" is used for ellipses too, so the answer holds only where the shape is
// known to be circular. Other names, writer-only ones like "ellipse_rotation" included, give
// nullopt.
std::optional<CircularRole> circularRole(std::string_view name)
{
    for (const RoleRow& row : kRoles) {
        if (!row.source || row.name != name || (row.role != R::SecondaryAxis && row.role != R::Rotation))
            continue;
        // The rotation of a circular shape does not depend on the radius, so the name is left
        // empty.
        if (row.role == R::Rotation)
            return CircularRole{row.role, {}};
        // The radius must come from the same class and family: "SICAD_SAX" leads to "R",
        // "ellipse_sax" to "ellipse_pax". If a row had no such partner, the outer loop would go on
        // to the next row with the name.
        for (const RoleRow& primary : kRoles)
            if (primary.source && primary.role == R::PrimaryAxis && primary.kind == row.kind &&
                primary.family == row.family)
                return CircularRole{row.role, primary.name};
    }
    return std::nullopt;
}

} // namespace vkxengine

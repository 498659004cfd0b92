#pragma once
// The one table of geometry words: every word a plug-in (or the test format) writes into its schema
// as "vkx_geometry{n}", the geometry class it stands for, and for each class the word each writer's
// definition form takes. Next to it, the names under which each format keeps the values of a text,
// a circle, an arc or an ellipse beside its centre point (the "geometry attributes"), by role, so
// that they can be handed from one format's names to another's, or to the viewer's.
//
// Adding a format means adding rows here: its schema words, its writer's words per class, and its
// geometry attribute names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

// A stroked arc is an arc that reaches the writer as a line: a writer whose arcs are refitted from
// their stroked lines (SICAD's BO) keeps it an arc, every other writer takes it as a line.
// Any: a destination of any shape, for a source type whose geometry is of several kinds.
enum class GeometryClass { None, Point, Text, Symbol, Circle, Ellipse, Line, Arc, StrokedArc, Area, Aggregate, Any };

// "none", "point", "text" ... for messages and comments.
const char* geometryClassName(GeometryClass kind);

struct GeometryWord {
    GeometryClass kind;
    std::string_view family; // the format whose reader writes the word: "SICAD", "INTERLIS" ...
};
// The row of a schema word (compared ignoring case); nothing for a word no plug-in writes.
std::optional<GeometryWord> geometryWord(std::string_view word);

// The word a writer's definition form gives a class: "interlis_point", "TV_POLYGON"; for SICAD the
// element kind ("PK", "LY", "FL"), which begins the type name. Empty for GENERIC, whose writer keeps
// the source's own word.
std::string destinationWord(std::string_view form, GeometryClass kind);
// For SICAD: the element kinds a type may already begin with and keep its name ("LI", "LY", "SN" for
// lines), the preferred one first.
std::vector<std::string_view> sicadKinds(GeometryClass kind);
// The class a writer's word stands for in that form ("TV_ARC" is an arc); for SICAD a type name,
// classed by its first two characters.
std::optional<GeometryClass> destinationClass(std::string_view form, std::string_view word);

// The class a type of several geometry alternatives is written as: that of the first, the shape the
// source type has (a SICAD area that may come as its point is an area), but where the alternatives are
// arcs and lines and the form's arcs take no lines, lines (the arcs stroked), so that the straight
// parts are not lost. A source of any shape (its first alternative), which names the shapes it holds
// after it, stays of any shape where the form has such a destination, else takes the first it holds.
GeometryClass writtenClass(std::string_view form, const std::vector<GeometryClass>& alternatives);

// Whether a feature of the engine's geometry code fits a destination of the class: points, texts,
// symbols, circles, ellipses and arcs are a centre point; areas are polygons and donuts; INTERLIS
// arcs (a line of arc pieces) also take straight lines, SICAD arcs the line of a stroked arc, which
// the writer refits. None takes only features without geometry (in SICAD also a point: an object's
// position); Any every geometry but aggregates;
// GENERIC takes everything.
bool classTakes(std::string_view form, GeometryClass kind, int geometryCode);

enum class GeometryRole {
    TextString,
    TextHeight,
    TextAngle,
    PrimaryAxis,
    SecondaryAxis,
    Rotation,
    StartAngle,
    SweepAngle,
    PartRadius, // the radius of the arc a part of a line was read from; 0 for a straight part
    // The angle of the point the arc was given through between its ends, so that a writer of arcs by three
    // points writes that very point again; no data of its own.
    MiddleAngle
};

const char* geometryRoleName(GeometryRole role);

struct RoleName {
    GeometryRole role;
    std::string_view name;
    bool derived; // a value the reader works out from the others (a circle's second axis): no data
};
// The geometry attributes a format's reader gives a feature of the class, by role.
std::vector<RoleName> sourceRoles(std::string_view family, GeometryClass kind);
// The names under which a form's writer (or "VIEWER", the viewer's drawing) reads each role of the
// class; a role may be read under several names (the INTERLIS writer takes an arc's radius both as
// "radius" and as its primary axis). Empty where the destination carries no such value in its
// geometry.
std::vector<RoleName> destinationRoles(std::string_view form, GeometryClass kind);
// The names under which the readers keep an arc's values on its features, one set per reader.
std::vector<std::vector<RoleName>> sourceArcRoles();
// A name that carries geometry rather than data for the destination: one under which the form's
// writer reads a role, or a value every reader that gives it works out from the others.
bool isGeometryAttributeName(std::string_view form, std::string_view name);

// A reader's second axis or rotation, which of an ellipse is data of its own but of a circle or a
// circular arc says nothing the radius does not: the second axis when it equals the primary axis
// (under the name the same reader gives it), the rotation when it is 0.
struct CircularRole {
    GeometryRole role;            // SecondaryAxis or Rotation
    std::string_view primaryAxis; // of a second axis: the reader's name of the primary axis
};
std::optional<CircularRole> circularRole(std::string_view name);

} // namespace vkxengine

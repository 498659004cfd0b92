#pragma once
// Judges a translation by what the destination dataset still holds of the source: the same number of
// features with geometry, every source vertex on the geometry of the matching destination feature,
// every source value among that feature's values.

#include "DatasetContents.h"

#include <map>
#include <string>
#include <vector>

namespace e2e {

// Distance within which a vertex counts as lying on a geometry: the formats write millimetres, and an
// arc stroked into straight segments keeps within a millimetre of it.
constexpr double kVertexTolerance = 0.002;

// Two values are the same when their texts match after trimming blanks, when both are numbers of equal
// value (12.50 and 12.5) or when both are dates of the same day (2001-02-03 and 20010203).
bool sameValue(const std::string& a, const std::string& b);

// Whether the point lies on the feature's geometry: on one of its points, segments or its arc.
bool liesOn(const Coordinate& point, const DatasetFeature& feature, double tolerance);

// The losses a translation announced, by source type: its count of features that lost their geometry
// because the destination type cannot hold it, from the run's lines
// "|STATS |Features of type `T' that lost their geometry: N", and the database writer's count of
// features it wrote without the geometry its column refused.
using AnnouncedLosses = std::map<std::string, int>;
AnnouncedLosses announcedGeometryLosses(const std::vector<std::string>& runLines);

// What a run said of what it lost, from its lines: the geometry losses by type
// (announcedGeometryLosses); whether it named and counted heights it dropped and values it rounded (a
// WARN line and a STATS line that speak of heights, of rounding); how many features of each source
// type it counted with texts cut ("|STATS |Features of type `T' that had texts cut: N"); and whether a
// writer named characters written as "?" and numbers outside their range (a WARN line each, and its
// count of writer warnings).
struct RunReport {
    AnnouncedLosses geometry;
    bool heights = false;
    bool rounding = false;
    std::map<std::string, int> cuts;
    // The writer named and counted characters its format lacks, written as "?", and numbers beyond the
    // range its model gives (left undefined).
    bool replacedCharacters = false;
    bool outOfRange = false;
    // The writer named and counted control characters (a line break, a tab) written as blanks.
    bool controlsReplaced = false;
    // Texts are compared whole: one with blanks at an end must keep them.
    bool exactTexts = false;
    // The INTERLIS writer named and counted objects it wrote under another identifier than their own,
    // which their table had given out already (types of several sources meeting in one table).
    bool identifiersRenumbered = false;
};
RunReport runReport(const std::vector<std::string>& runLines);

// One readable line per loss ("source #3 `LI' (ETYP LI01): value `Bach' of NAM is missing from
// destination #2 `LI'"); none when the destination keeps everything. An announced loss is accepted
// exactly: that many features of the type may arrive without geometry, with every value, and the
// destination then holds that many fewer features with geometry. A source arc's radius, start or sweep
// (under the names its format's reader gives these roles) is kept where no attribute holds it only when
// the destination feature's geometry is that very arc, kept as an arc or stroked. An INTERLIS
// destination's surface holds the values of the object it belongs to (whose identifier it holds under
// the name of the object's table), and so does a surface that came through INTERLIS into another format,
// its object a feature without geometry whose type that format may have cut.
// Beyond vertices and values:
// - an object is one feature: the parts an INTERLIS reader delivers of one line object (features of
//   one type with one "interlis_oid", one after the other, each meeting the one before) are taken
//   together, on either side;
// - a vertex's height is kept by the destination's vertex there, unless the run named and counted
//   dropped heights; a value may arrive rounded only where the run named and counted rounding;
// - SICAD into SICAD, an element keeps its level (STU): a member of an object stays a member;
// - a type the run counted with texts cut must have a text that was cut;
// - out of INTERLIS, a straight part's "radius" of 0 is no value to arrive in another format;
// - out of Terrova, the values of an arc's or ellipse's geometry ("tv_sec_axis" ...) arrive on no
//   feature whose geometry is an arc, and on none empty;
// - an INTERLIS feature with no value but its object's identifier (a further geometry of the object)
//   keeps that identifier, as the identifier or as a value "interlis_oid" (in any case);
// - INTERLIS into INTERLIS an object keeps its identifier, by which references name it, unless its
//   source table gives that identifier to several objects and the run named the renumbering.
std::vector<std::string> translationLosses(const Dataset& source, const Dataset& destination,
                                           const RunReport& run);
std::vector<std::string> translationLosses(const Dataset& source, const Dataset& destination,
                                           const AnnouncedLosses& announced = {});

} // namespace e2e

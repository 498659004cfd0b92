#pragma once
// One object, one feature: the INTERLIS reader delivers a line of straight and arc parts as one feature
// per part, one after the other, each with the object's identifier ("interlis_oid") and the radius of
// its part ("radius", 0 for a straight part). Where the destination does not join them itself, the parts
// of one object become one line here: its arcs stroked as the engine strokes an arc for a line
// destination, the values of the first part (which carries them typed), without the part's radius and arc
// values, which say nothing about the whole. A straight line of one part loses its radius 0 as well.
//
// Parts are joined only within the types whose schema says they are INTERLIS lines, and only while they
// come in a row with the same identifier, each meeting the part before it.

#include "EngineFeature.h"
#include "FeatureGeometry.h"
#include "tvtCoordinate.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vkxengine {

class PartJoining {
public:
    using Sink = std::function<bool(EngineFeature& feature)>;

    PartJoining();

    // Learns from a schema feature whether its type is one whose parts are joined.
    void learnSchema(const EngineFeature& schema);
    bool active() const { return !types_.empty(); }

    // Hands on what is complete: a feature of another type at once, the parts of an object once the
    // next feature shows that it has ended. A part is taken out of the feature, which is left with what
    // another held: the caller fills it anew. False when the sink refused a feature.
    bool pass(EngineFeature& feature, const Sink& sink);
    // Hands on the last object.
    bool finish(const Sink& sink);

private:
    bool flush(const Sink& sink);
    bool partEnds(const EngineFeature& part, tvtCoordinate (&ends)[2]) const;
    // Whether the part meets the one before it, end to end.
    bool goesOn(const EngineFeature& before, const EngineFeature& part) const;
    // The vertices of the first count parts in a row, into joined_.
    void join(size_t count);

    std::set<std::string> types_;
    // The parts of the object in hand, the first count_; the slots are kept and assigned anew, so that a
    // long run of lines allocates next to nothing. The first part becomes the joined line.
    std::vector<EngineFeature> parts_;
    size_t count_ = 0;
    // The vertices of each part and whether it is an arc, the joined line, and a part turned round: kept
    // from object to object with their room.
    std::vector<Vertices> lines_;
    std::vector<bool> arcs_;
    Vertices joined_;
    Vertices reversed_;
    std::string identifier_;
    std::string partRadius_;
    std::vector<std::string> arcValues_; // the names of an arc's values, which a joined line has not
    std::string arcRadius_, arcStart_, arcSweep_, arcRotation_;
    // The type last asked about, and whether its parts are joined: a reader hands on a table's features
    // in a row.
    std::string lastType_;
    bool lastJoined_ = false;
    std::string scratch_;
};

} // namespace vkxengine

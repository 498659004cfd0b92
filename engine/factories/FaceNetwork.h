#pragma once
// The faces of a network of lines. Each line runs once in each direction (two half-edges), and at the
// node where a half-edge ends the walk turns into the next line clockwise from the one it came by. Every
// cycle so walked keeps its face on the left: a counter-clockwise cycle is the outer ring of a face, a
// clockwise one the outer boundary of a connected part of the network, which is a hole of the face
// around that part.
//
// Lines that bound no face are taken out before the walk and named: a line with a loose end (and what
// hangs on it), and a bridge, a line the walk would pass both ways in one cycle (it joins an island to
// the land around it, or two parts to each other). Nodes are where lines end; with vertex noding also
// where lines, or one line twice, share a vertex. Nodes match on x and y exactly: the lines of one
// network share their end points as written.
//
// The network keeps every vertex once, in one list, and walks its cycles one at a time, so that a
// network of many lines costs little more than their vertices.

#include "tvtCoordinate.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vkxengine {

using Vertices = std::vector<tvtCoordinate>;

struct NetworkCycle {
    Vertices vertices;         // without the closing copy of the first
    double area = 0;           // signed: positive for a counter-clockwise cycle
    std::vector<size_t> lines; // the indexes of the lines it runs along
};

struct LooseLine {
    size_t line; // the index of the line it is (a piece of)
    Vertices vertices;
};

class FaceNetwork {
public:
    // dropShared: a piece that two lines both hold (between the same nodes, through the same vertices) is
    // left out, as a boundary between two faces that count as one. Lines are added, then the network is
    // built.
    FaceNetwork(bool vertexNoded, bool dropShared = false);
    // The network of the lines, built.
    FaceNetwork(const std::vector<Vertices>& lines, bool vertexNoded, bool dropShared = false);
    FaceNetwork(const FaceNetwork&) = delete;
    FaceNetwork& operator=(const FaceNetwork&) = delete;
    ~FaceNetwork();

    // The next line: its index is the number of lines added before it.
    void addLine(const Vertices& line);
    // False when stop answered true between two of its steps: the network is then unfinished.
    bool build(const std::function<bool()>& stop = {});

    // Hands each cycle to visit in turn (the cycle is only lent), until visit answers false: false then.
    bool visitCycles(const std::function<bool(const NetworkCycle&)>& visit) const;
    const std::vector<LooseLine>& looseLines() const { return loose_; }

private:
    class Network;
    std::unique_ptr<Network> network_;
    std::vector<LooseLine> loose_;
};

// The signed area of a ring of vertices (without its closing copy): positive when counter-clockwise.
double signedArea(const Vertices& ring);

} // namespace vkxengine

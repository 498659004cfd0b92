// Fuzz target of the factories and the part joining: the bytes are read as features (boundary lines,
// centroids, arcs, the parts of line objects) on a small grid, so that lines meet, cross, overlap and
// touch themselves often, and run through the stages with a reader's area and surface definitions.
// Whatever the geometry, the factories must end, and every feature they give out must be one of their
// outputs.
#include "FeatureStages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace vkxengine;

namespace {

const char* const kDefinitions[] = {
    "FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE L END_NODED OUTPUT POLYGON FEATURE_TYPE L_POLY interlis_type "
    "interlis_region OUTPUT LINE FEATURE_TYPE L_POLY_ERROR interlis_type interlis_polyline",
    "FACTORY_DEF * DonutFactory INPUT FEATURE_TYPE L_POLY INPUT FEATURE_TYPE Y_RAW OUTPUT DONUT FEATURE_TYPE Y_DONUT "
    "OUTPUT PIP FEATURE_TYPE Y_PIP OUTPUT POINT FEATURE_TYPE Y_POINT_ERROR OUTPUT POLYGON FEATURE_TYPE Y_DONUT",
    "FACTORY_DEF * PIPComponentsFactory INPUT FEATURE_TYPE Y_PIP OUTPUT POLYGON FEATURE_TYPE Y",
    "FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE B_SURF GROUP_BY owner VERTEX_NODED OUTPUT POLYGON FEATURE_TYPE "
    "B_POLY OUTPUT LINE FEATURE_TYPE B_POLY_ERROR",
    "FACTORY_DEF * DonutFactory INPUT FEATURE_TYPE B_POLY DROP_HOLES GROUP_BY owner OUTPUT DONUT FEATURE_TYPE B "
    "OUTPUT POLYGON FEATURE_TYPE B",
};

const char* const kOutputs[] = {"L_POLY_ERROR", "Y_POINT_ERROR", "Y_DONUT", "Y", "B_POLY_ERROR", "B", "R", "K"};

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    double coordinate() { return static_cast<std::int8_t>(next()) / 4.0; }
};

EngineFeature feature(const char* type, int code)
{
    EngineFeature f;
    f.setFeatureType(type);
    f.setGeometryType(code);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FeatureStages stages([](int, const std::string&) {});
    WordLines lines;
    for (const char* line : kDefinitions)
        lines.push_back(splitWords(line));
    std::string error;
    if (!stages.addFactoryLines(lines, "IL", error))
        std::abort();
    EngineFeature schema = feature("R", VKX_GEOM_UNDEFINED);
    schema.setAttribute("vkx_geometry{0}", "interlis_polyline");
    stages.learnSchema(schema);

    long given = 0;
    const FeatureStages::Sink keep = [&](EngineFeature& f) {
        bool known = false;
        for (const char* type : kOutputs)
            known = known || f.featureType() == type;
        if (!known)
            std::abort();
        ++given;
        return true;
    };
    Bytes in{data, size};
    while (in.at < in.size) {
        const std::uint8_t kind = in.next();
        const char* types[] = {"L", "B_SURF", "R"};
        EngineFeature f;
        switch (kind % 5) {
        case 0:
        case 1:
        case 2: { // a line of a boundary or a part of a line object
            f = feature(types[kind % 3], VKX_GEOM_LINE);
            for (int n = in.next() % 12 + 2; n > 0; --n) {
                const double x = in.coordinate();
                f.addCoordinate(x, in.coordinate(), 0);
            }
            f.setAttribute("owner", int(kind / 5 % 3));
            f.setAttribute("interlis_oid", int(kind / 15 % 2));
            f.setAttribute("radius", 0.0);
            break;
        }
        case 3: { // an arc: a boundary's part, or a line object's
            f = feature(kind & 0x80 ? "R" : "L", VKX_GEOM_POINT);
            const double x = in.coordinate();
            f.addCoordinate(x, in.coordinate(), 0);
            f.setAttribute("ellipse_pax", in.next() % 40 / 4.0);
            f.setAttribute("ellipse_stangle", double(in.next()) * 2);
            f.setAttribute("ellipse_swangle", double(static_cast<std::int8_t>(in.next())) * 3);
            f.setAttribute("interlis_oid", int(kind / 15 % 2));
            f.setAttribute("radius", 1.0);
            break;
        }
        default: { // a centroid
            f = feature("Y_RAW", VKX_GEOM_POINT);
            const double x = in.coordinate();
            f.addCoordinate(x, in.coordinate(), 0);
            break;
        }
        }
        if (!stages.pass(f, [&](EngineFeature& out) {
                // what no factory takes goes on as it came
                if (out.featureType() != "R" && out.featureType() != "K")
                    std::abort();
                ++given;
                return true;
            }))
            std::abort();
    }
    stages.finish(keep);
    return given < 0;
}

// Fuzz target of the SICAD reader engine: the input is one volume; the schema pass and the data pass
// run over it, with arcs stroked or not and surfaces assembled or not by the input's length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "SICADScanner.h"

namespace {

struct NoFeature final : IVKXFeature {
    int getAttribute(const char*, double&) const override { return 0; }
    int getAttribute(const char*, int&) const override { return 0; }
    int getAttribute(const char*, IVKXString&) const override { return 0; }
    void getAllAttributeNames(IVKXStringArray&) const override {}
    void setAttribute(const char*, int) override {}
    void setAttribute(const char*, double) override {}
    void setAttribute(const char*, const char*) override {}
    void setFeatureType(const char*) override {}
    void getFeatureType(IVKXString&) const override {}
    void setGeometryType(int) override {}
    int getGeometryType() const override { return 0; }
    int getDimension() const override { return 2; }
    void setDimension(int) override {}
    int numCoords() const override { return 0; }
    void resetCoords() override {}
    int getCoordinate(int, double&, double&, double&) const override { return 0; }
    int getCoordinate(int, double&, double&) const override { return 0; }
    double getXCoordinate(int) const override { return 0; }
    double getYCoordinate(int) const override { return 0; }
    double getZCoordinate(int) const override { return 0; }
    void addCoordinate(double, double, double) override {}
    int arcToLine(double, double, double, double, double, double, double, double) override { return 1; }
    int getCoordSys(IVKXString&) const override { return 0; }
    void reset() override {}
    int boundingBox(double&, double&, double&, double&) const override { return 1; }
    int splitAggregate(IVKXFeatureVector&, int) const override { return 1; }
    int getDonutParts(IVKXFeatureVector&) const override { return 1; }
};

// The volume file, removed when the process exits. Its name is kept in plain storage, which is still
// there when the exit handler runs (a string made alongside would be destroyed before it).
char volumeName[] = "/tmp/sicad-fuzz-XXXXXX";

const std::string& volumePath()
{
    static const std::string path = [] {
        const int fd = mkstemp(volumeName);
        if (fd >= 0)
            close(fd);
        std::atexit([] { unlink(volumeName); });
        return std::string(volumeName);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = volumePath();
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    const bool stroke = size % 2 == 0;
    const bool complex = size % 4 < 2;
    {
        SICADScanner scanner(nullptr, nullptr);
        scanner.configure(stroke, complex, tvArcDeviation{0.5, false}, complex && !stroke);
        if (scanner.openFileSet(path) && scanner.scanSchema()) {
            NoFeature feature;
            for (int end = 0; !end;)
                scanner.nextSchemaFeature(feature, end);
        }
    }
    SICADScanner scanner(nullptr, nullptr);
    scanner.configure(stroke, complex, tvArcDeviation{size % 8 < 4 ? 0.5 : 1e-9, size % 3 == 0}, complex && !stroke);
    if (!scanner.openFileSet(path))
        return 0;
    scanner.indexVolumes();
    int status = 0;
    while (scanner.nextFeature(status)) {
    }
    scanner.closeFileSet();
    return 0;
}

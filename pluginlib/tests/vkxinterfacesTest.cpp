// The engine interface header as a host sees it, and a tiny plug-in built from it.
#include "vkxinterfaces.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kTinyPlugin = std::string(VKX_TEST_BINARY_DIR) + "/tests/plugins/tinyplugin.so";

// A writer receives its feature as const: every getter must be callable on it.
template <class F>
concept ReadableThroughConst = requires(const F& f, IVKXString& s, IVKXStringArray& a,
                                        IVKXFeatureVector& v, double& d, int& i) {
    // The second argument's type picks the getAttribute overload, so double, int and string need a
    // line each. A getter that is not const cannot be called on f, which makes the whole concept
    // false.
    f.getAttribute("a", d);
    f.getAttribute("a", i);
    f.getAttribute("a", s);
    f.getAllAttributeNames(a);
    f.getFeatureType(s);
    f.getGeometryType();
    f.getDimension();
    f.numCoords();
    f.getCoordinate(0, d, d, d);
    f.getCoordinate(0, d, d);
    f.getXCoordinate(0);
    f.getYCoordinate(0);
    f.getZCoordinate(0);
    f.getCoordSys(s);
    f.boundingBox(d, d, d, d);
    f.splitAggregate(v, 0);
    f.getDonutParts(v);
};
// This is checked while compiling: a getter that loses its const stops the build here, before a
// test runs.
static_assert(ReadableThroughConst<IVKXFeature>);

// Asks nm for the symbols and keeps the third word of each line. When nm cannot be started the set
// is empty, which the caller's comparison reports as a difference.
std::set<std::string> definedDynamicSymbols(const std::string& path)
{
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return names;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        std::istringstream words(line);
        std::string address, kind, name;
        if (words >> address >> kind >> name)
            names.insert(name);
    }
    pclose(pipe);
    return names;
}

// Owns the dlopen handle and closes it once; a copy would close it a second time, hence the
// deleted copying.
class LoadedPlugin {
public:
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call. RTLD_LOCAL keeps the
    // plug-in's names out of the global scope, so bind has to look them up through the handle.
    explicit LoadedPlugin(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedPlugin()
    {
        if (handle_)
            dlclose(handle_);
    }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // Gives null for a name the library lacks. Nothing checks that Fn fits the function, so the
    // caller must name the right type.
    template <class Fn> Fn bind(const char* name) const { return reinterpret_cast<Fn>(dlsym(handle_, name)); }

private:
    void* handle_;
};

} // namespace

TEST(vkxinterfacesTest, PluginExportsExactlyTheFiveFunctions)
{
    const std::set<std::string> expected = {"VKX_apiVersion", "VKX_createReader", "VKX_createWriter",
                                            "VKX_destroyReader", "VKX_destroyWriter"};
    // Comparing whole sets catches a helper exported by accident as well as a missing function.
    EXPECT_EQ(definedDynamicSymbols(kTinyPlugin), expected);
}

TEST(vkxinterfacesTest, PluginLoadsAndServesTheContract)
{
    // Must stay loaded while reader and writer are in use, because their code lies in the library.
    LoadedPlugin plugin(kTinyPlugin);
    ASSERT_TRUE(plugin.loaded()) << dlerror();

    auto apiVersion = plugin.bind<VKX_apiVersionFn>("VKX_apiVersion");
    auto createReader = plugin.bind<VKX_createReaderFn>("VKX_createReader");
    auto createWriter = plugin.bind<VKX_createWriterFn>("VKX_createWriter");
    auto destroyReader = plugin.bind<VKX_destroyReaderFn>("VKX_destroyReader");
    auto destroyWriter = plugin.bind<VKX_destroyWriterFn>("VKX_destroyWriter");
    // ASSERT ends the test here; going on would call through a null pointer.
    ASSERT_TRUE(apiVersion && createReader && createWriter && destroyReader && destroyWriter);
    EXPECT_STREQ(apiVersion(), "3.0 19991029");

    IVKXReader* reader = nullptr;
    EXPECT_EQ(createReader(nullptr, nullptr, nullptr, &reader, "TINY", "TINY"), 0);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->reserved7(), 0);
    EXPECT_EQ(reader->reserved8(1), 0);
    // The address of the pointer is passed, which lets the plug-in clear it for the host.
    EXPECT_EQ(destroyReader(&reader), 0);
    EXPECT_EQ(reader, nullptr);

    IVKXWriter* writer = nullptr;
    EXPECT_EQ(createWriter(nullptr, nullptr, nullptr, &writer, "TINY", "TINY"), 0);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->reserved6(), 0);
    EXPECT_EQ(writer->reserved10(1), 0);
    EXPECT_EQ(destroyWriter(&writer), 0);
    EXPECT_EQ(writer, nullptr);
    EXPECT_EQ(destroyWriter(&writer), 0); // a cleared pointer is left alone
}

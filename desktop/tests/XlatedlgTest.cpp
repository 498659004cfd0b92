// The Translate dialog's request lines: dataset folders and identifier lines, clipping, functions
// and coordinate-system lines.
#include "Xlatedlg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vcl;

namespace {

// Each test gets a fresh temporary folder and a reset unit, because the dialog code keeps state
// such as LastSourceFormat outside its functions' parameters. The reset runs before and after, so
// no setting passes from one test to the next.
class XlatedlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetXlatedlgUnit();
        QDir(dir_.path()).mkpath("D");
        // The files stay empty, as the tests use only their paths. One name holds a comma, the
        // character that also separates the files of a dataset, and one has no extension.
        for (const char* name : {"D/a.ntx", "D/b.ntx", "D/roads.ntx", "D/x,y.ntx", "D/noext"})
            QFile(path(name)).open(QIODevice::WriteOnly);
    }
    void TearDown() override { ResetXlatedlgUnit(); }
    QString path(const QString& name) const { return dir_.path() + "/" + name; }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(XlatedlgTest, DatasetDirectory)
{
    // A folder comes back as given, while a folder cut from a file name keeps its closing slash: D
    // stays D, but D/a.ntx gives D/.
    const struct {
        const char* name;
        QString dataset;
        QString dir;
    } cases[] = {
        {"empty", "", ""},
        {"a folder stays", path("D"), path("D")},
        {"a file gives its folder", path("D/a.ntx"), path("D/")},
        {"a missing file gives its folder part", path("D/none.ntx"), path("D/")},
        {"several files", path("D/a.ntx") + "," + path("D/b.ntx"), path("D/")},
        {"a file name with a comma", path("D/x,y.ntx") + "," + path("D/a.ntx"), path("D/")},
        {"a file name with a comma alone", path("D/x,y.ntx"), path("D/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old value shows that an empty dataset clears dir instead of leaving it alone.
        QString dir = "previous";
        DatasetDirectory(c.dataset, dir);
        EXPECT_EQ(dir, c.dir);
    }
    // Splitting at each comma would give three pieces; the result must be the two real files.
    EXPECT_EQ(DatasetFiles(path("D/x,y.ntx") + "," + path("D/a.ntx")),
              QStringList({path("D/x,y.ntx"), path("D/a.ntx")}));
}

TEST_F(XlatedlgTest, AddDatasetIdLines)
{
    // The pairs list holds keys and values in turn. _BASENAME is the full base name less its last
    // character, so roads gives road, while the one-letter names a and b give _EXTENSION alone. A
    // file without an extension gets no _EXTENSION pair.
    const struct {
        const char* name;
        const char* format;
        QStringList identifiers; // already chosen by the settings box
        QString dataset;
        QStringList lines;
        QStringList ids;
        QStringList pairs;
    } cases[] = {
        {"two short names", "NTX", {}, path("D/a.ntx") + "," + path("D/b.ntx"),
         {"NTX_IDs \"a\" \"b\" ", "NTX_IN_IDs \"a\" \"b\" "}, {"a", "b"}, {"_EXTENSION", "ntx"}},
        {"a long name gives the base-name pairs", "NTX", {}, path("D/roads.ntx"),
         {"NTX_IDs \"roads\" ", "NTX_IN_IDs \"roads\" "}, {"roads"},
         {"_EXTENSION", "ntx", "_BASENAME", "road", "_FULLBASENAME", "roads", "_FULLFILENAME", "roads.ntx"}},
        {"MASIK keeps the extension", "MASIK", {}, path("D/a.ntx"),
         {"MASIK_IDs \"a.ntx\" ", "MASIK_IN_IDs \"a.ntx\" "}, {"a.ntx"},
         {"_EXTENSION", "ntx", "_BASENAME", "a.nt", "_FULLBASENAME", "a.ntx", "_FULLFILENAME", "a.ntx"}},
        {"a database: the box's identifiers only", "SDE30", {"ROADS"}, "",
         {"SDE30_IDs \"ROADS\" ", "SDE30_IN_IDs \"ROADS\" "}, {"ROADS"}, {}},
        {"a name with a comma", "NTX", {}, path("D/x,y.ntx"), {"NTX_IDs \"x,y\" ", "NTX_IN_IDs \"x,y\" "}, {"x,y"},
         {"_EXTENSION", "ntx", "_BASENAME", "x,", "_FULLBASENAME", "x,y", "_FULLFILENAME", "x,y.ntx"}},
        {"no extension", "NTX", {}, path("D/noext"), {"NTX_IDs \"noext\" ", "NTX_IN_IDs \"noext\" "}, {"noext"},
         {"_BASENAME", "noex", "_FULLBASENAME", "noext", "_FULLFILENAME", "noext"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The function takes no format, so the prefix of its lines comes from this shared field,
        // which must be set before the call.
        Xlatedlg().LastSourceFormat = c.format;
        // ids works both ways: ROADS goes in and stays when the dataset is empty, and the names of
        // the files are put in when it is not.
        TStringList lines, pairs, ids(c.identifiers);
        AddDatasetIdLines(lines, pairs, ids, c.dataset);
        EXPECT_EQ(lines.Items(), c.lines);
        EXPECT_EQ(ids.Items(), c.ids);
        EXPECT_EQ(pairs.Items(), c.pairs);
    }
}

TEST_F(XlatedlgTest, ClippingAndFunctionsLinesAreExact)
{
    const QStringList lines = ClippingLines("DWG", "BOUNDARY");
    // The texts are compared character by character, so the runs of spaces are part of the
    // expected line.
    const QString clip =
        " ClippingFactory  INPUT CLIPPER FEATURE_TYPE BOUNDARY INPUT CLIPPEE FEATURE_TYPE *  OUTPUT CLIPPED_INSIDE    "
        "FEATURE_TYPE * _clipped_ yes OUTPUT INSIDE            FEATURE_TYPE *  OUTPUT NONPOLY_CLIPPER   FEATURE_TYPE * "
        "@Log() @Abort(\"Clipping Feature must be polygonal\") OUTPUT EXTRA_CLIPPER     FEATURE_TYPE * @Log() "
        "@Abort(\"Only 1 Clipping Feature is permitted\")";
    const QString deaggregate =
        " DeaggregateFactory INPUT FEATURE_TYPE * _clipped_ yes vkx_geometry vkx_aggregate OUTPUT LINE              "
        "FEATURE_TYPE *  OUTPUT DONUT             FEATURE_TYPE *  OUTPUT POINT             FEATURE_TYPE *  OUTPUT "
        "POLYGON           FEATURE_TYPE * ";
    // Each factory is written twice, for DWG and for DWG_IN. Both clipping lines come before the
    // deaggregation lines, whose input is the features marked _clipped_ yes.
    EXPECT_EQ(lines, QStringList({"FACTORY_DEF DWG" + clip, "FACTORY_DEF DWG_IN" + clip,
                                  "FACTORY_DEF DWG" + deaggregate, "FACTORY_DEF DWG_IN" + deaggregate}));
    EXPECT_EQ(FunctionsLine("@Scale(2,1,1)"),
              "FACTORY_DEF *  TeeFactory OUTPUT FEATURE_TYPE * INPUT FEATURE_TYPE * @Scale(2,1,1)");
}

TEST_F(XlatedlgTest, CoordinateSystemLines)
{
    // With DWG on both sides the plain keyword would be the same for source and destination, so
    // _IN_ and _OUT_ tell them apart. An empty system adds neither a line nor a pair.
    const struct {
        const char* name;
        const char* source;
        const char* dest;
        const char* sourceCs;
        const char* destCs;
        QStringList lines;
        QStringList pairs;
    } cases[] = {
        {"two formats", "DWG", "IGDS", "LL84", "UTM84-32N",
         {"DWG_COORDINATE_SYSTEM LL84", "IGDS_COORDINATE_SYSTEM UTM84-32N"},
         {"_SOURCE_CSYS", "LL84", "_DEST_CSYS", "UTM84-32N"}},
        {"one format on both sides", "DWG", "DWG", "LL84", "UTM84-32N",
         {"DWG_IN_COORDINATE_SYSTEM LL84", "DWG_OUT_COORDINATE_SYSTEM UTM84-32N"},
         {"_SOURCE_CSYS", "LL84", "_DEST_CSYS", "UTM84-32N"}},
        {"destination only", "DWG", "IGDS", "", "LL84", {"IGDS_COORDINATE_SYSTEM LL84"}, {"_DEST_CSYS", "LL84"}},
        {"neither", "DWG", "IGDS", "", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList lines, pairs;
        AddCoordSysLines(c.source, c.dest, c.sourceCs, c.destCs, lines, pairs);
        EXPECT_EQ(lines.Items(), c.lines);
        EXPECT_EQ(pairs.Items(), c.pairs);
    }
}

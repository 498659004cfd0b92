// A SICAD plan through the viewer's session: what the drawing reads of texts, circles and arcs, and
// a Save As into INTERLIS with its statistics in the session's log; an INTERLIS plan's areas and surfaces
// saved as SICAD in another coordinate system.
#include "Session.h"

#include "tvTestFiles.h"
#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

class SessionDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(folder / "engineformats.db")
            << "SICAD|" << VKX_TEST_BINARY_DIR << "/lib/pivplug.so|SICAD|SICAD|SICAD|SICAD\n"
            << "INTERLIS|" << VKX_TEST_BINARY_DIR << "/lib/alpplug.so|INTERLIS|INTERLIS|INTERLIS|INTERLIS\n";
        std::filesystem::copy_file(std::string(VKX_TEST_BINARY_DIR) + "/share/vkx/coordsys.db", folder / "coordsys.db");
        const char* home = std::getenv("VKX_HOME");
        savedHome_ = home ? home : "";
        setenv("VKX_HOME", (folder.path().string() + "/").c_str(), 1);
        ASSERT_EQ(VKX_createSession(&session), 0);
        ASSERT_EQ(session->init(0), 0) << session->lastErrorMessage();
        settings = session->createStringArray();
        feature = session->createFeature();
    }
    void TearDown() override
    {
        session->destroyFeature(&feature);
        session->destroyStringArray(&settings);
        EXPECT_EQ(VKX_destroySession(&session), 0);
        setenv("VKX_HOME", savedHome_.c_str(), 1);
    }

    // An unstroked plan, so that its arc stays a centre with radius and angles.
    IVKXSessionReader* openPlan(int viewing)
    {
        IVKXSessionReader* reader = session->createReader("SICAD", viewing, *settings);
        EXPECT_NE(reader, nullptr) << session->lastErrorMessage();
        IVKXStringArray* params = session->createStringArray();
        params->append("STROKE_ARCS");
        params->append("no");
        EXPECT_EQ(reader->open(ENGINE_FIXTURES "/text_circle_arc.sqd", *params), 0)
            << session->lastErrorMessage();
        session->destroyStringArray(&params);
        return reader;
    }

    std::string text(const char* name)
    {
        IVKXString* value = session->createString();
        const std::string result = feature->getAttribute(name, *value) ? value->c_str() : "(absent)";
        session->destroyString(&value);
        return result;
    }
    double number(const char* name)
    {
        double value = -1;
        EXPECT_TRUE(feature->getAttribute(name, value)) << name;
        return value;
    }

    // A Save As: the writer takes the definitions of the schema reader, then every feature of the viewing
    // reader, and is closed; written counts the features.
    void saveAs(IVKXSessionReader* schema, IVKXSessionReader* viewing, IVKXSessionWriter* writer, int& written)
    {
        for (int end = 0;;) {
            ASSERT_EQ(schema->readSchema(*feature, end), 0) << session->lastErrorMessage();
            if (end)
                break;
            ASSERT_EQ(writer->addSchema(*feature), 0) << session->lastErrorMessage();
        }
        for (written = 0;; ++written) {
            int end = 0;
            ASSERT_EQ(viewing->read(*feature, end), 0) << session->lastErrorMessage();
            if (end)
                break;
            ASSERT_EQ(writer->write(*feature), 0) << session->lastErrorMessage();
        }
        ASSERT_EQ(writer->close(), 0) << session->lastErrorMessage();
    }

    TestFolder folder;
    IVKXSession* session = nullptr;
    IVKXStringArray* settings = nullptr;
    IVKXFeature* feature = nullptr;
    std::string savedHome_;
};

TEST_F(SessionDrawingTest, TextsCirclesAndArcsReachTheDrawingWithTheirValues)
{
    IVKXSessionReader* reader = openPlan(1);
    ASSERT_NE(reader, nullptr);
    std::map<std::string, std::map<std::string, std::string>> drawn;
    IVKXString* type = session->createString();
    for (int end = 0;;) {
        ASSERT_EQ(reader->read(*feature, end), 0) << session->lastErrorMessage();
        if (end)
            break;
        feature->getFeatureType(*type);
        auto& values = drawn[type->c_str()];
        values["vkx_type"] = text("vkx_type");
        if (values["vkx_type"] == "vkx_text") {
            values["string"] = text("vkx_text_string");
            EXPECT_EQ(number("vkx_text_size"), 2.5);
            EXPECT_EQ(number("vkx_rotation"), 30.0);
        } else if (values["vkx_type"] == "vkx_ellipse") {
            EXPECT_EQ(number("vkx_primary_axis"), 3.0);
            EXPECT_EQ(number("vkx_secondary_axis"), 3.0);
            EXPECT_EQ(number("vkx_rotation"), 0.0);
        } else if (values["vkx_type"] == "vkx_arc") {
            EXPECT_EQ(number("vkx_primary_axis"), 10.0);
            EXPECT_EQ(number("vkx_start_angle"), 0.0);
            EXPECT_EQ(number("vkx_sweep_angle"), 90.0);
            EXPECT_EQ(number("vkx_rotation"), 0.0);
        }
    }
    session->destroyString(&type);
    // The reader names each element by its kind; the full element type stays in its ETYP.
    EXPECT_EQ(drawn["TX"]["vkx_type"], "vkx_text");
    EXPECT_EQ(drawn["TX"]["string"], "Dorfstrasse");
    EXPECT_EQ(drawn["KR"]["vkx_type"], "vkx_ellipse");
    EXPECT_EQ(drawn["BO"]["vkx_type"], "vkx_arc");
    EXPECT_EQ(reader->close(), 0);
    session->destroyReader(&reader);
}

TEST_F(SessionDrawingTest, SaveAsIntoInterlisKeepsTheTextAndLogsItsStatistics)
{
    const std::string log = (folder / "session.log").string();
    ASSERT_EQ(session->logFile()->setFileName(log.c_str(), 0), 0);
    IVKXSessionReader* viewing = openPlan(1);
    IVKXSessionReader* schema = openPlan(0);
    IVKXSessionWriter* writer = session->createWriter("INTERLIS", *settings);
    ASSERT_NE(writer, nullptr) << session->lastErrorMessage();
    const std::string out = (folder / "plan.itf").string();
    IVKXStringArray* none = session->createStringArray();
    ASSERT_EQ(writer->open(out.c_str(), *none), 0) << session->lastErrorMessage();
    int written = 0;
    ASSERT_NO_FATAL_FAILURE(saveAs(schema, viewing, writer, written));
    const std::string logged = fileText(log);
    EXPECT_NE(logged.find("|STATS |Features written: " + std::to_string(written) + "\n"), std::string::npos) << logged;
    std::ifstream in(out, std::ios::binary);
    std::stringstream transfer;
    transfer << in.rdbuf();
    EXPECT_NE(transfer.str().find("Dorfstrasse"), std::string::npos) << transfer.str();
    EXPECT_NE(transfer.str().find("ARCP"), std::string::npos) << "the arc stays an arc\n" << transfer.str();
    session->destroyWriter(&writer);
    session->destroyStringArray(&none);
    for (IVKXSessionReader* reader : {viewing, schema}) {
        reader->close();
        session->destroyReader(&reader);
    }
}

// The viewer opens an INTERLIS plan in its own system and saves it as SICAD in degrees: the session's
// factories build the plan's two areas and its surface with two holes, and the writer gets every ring,
// each vertex a longitude and latitude.
TEST_F(SessionDrawingTest, SaveAsIntoDegreesKeepsTheAreasAndSurfaces)
{
    const std::string log = (folder / "session.log").string();
    ASSERT_EQ(session->logFile()->setFileName(log.c_str(), 0), 0);
    const std::string plan = std::string(VKX_TEST_SOURCE_DIR) + "/../tests/fixtures/matrix2/plan.itf";
    IVKXStringArray* none = session->createStringArray();
    IVKXStringArray* inLV03 = session->createStringArray();
    inLV03->append("INTERLIS_COORDINATE_SYSTEM CH1903.LV03");
    IVKXSessionReader* viewing = session->createReader("INTERLIS", 1, *inLV03);
    IVKXSessionReader* schema = session->createReader("INTERLIS", 0, *inLV03);
    ASSERT_TRUE(viewing && schema) << session->lastErrorMessage();
    ASSERT_EQ(viewing->open(plan.c_str(), *none), 0) << session->lastErrorMessage();
    ASSERT_EQ(schema->open(plan.c_str(), *none), 0) << session->lastErrorMessage();
    IVKXStringArray* inDegrees = session->createStringArray();
    inDegrees->append("SICAD_COORDINATE_SYSTEM LL84");
    IVKXSessionWriter* writer = session->createWriter("SICAD", *inDegrees);
    ASSERT_NE(writer, nullptr) << session->lastErrorMessage();
    const std::string out = (folder / "plan.sqd").string();
    ASSERT_EQ(writer->open(out.c_str(), *none), 0) << session->lastErrorMessage();
    int written = 0;
    ASSERT_NO_FATAL_FAILURE(saveAs(schema, viewing, writer, written));
    // Nothing is named as lost but the plan's features without geometry, which a Save As of the view
    // leaves out.
    std::istringstream logLines(fileText(log));
    for (std::string line; std::getline(logLines, line);)
        if (line.rfind("|WARN", 0) == 0) {
            EXPECT_NE(line.find("no geometry, and only the features in view are written"), std::string::npos) << line;
        }

    // The areas and the surface, their rings and the vertices of each: the outline of a 10 m square
    // parcel spans about a ten-thousandth of a degree.
    std::istringstream lines(fileText(out));
    int areas = 0, rings = 0, vertices = 0;
    bool inRing = false;
    for (std::string line; std::getline(lines, line);) {
        areas += line.rfind("ETYP=FL", 0) == 0;
        rings += line.rfind("ETYP=LY", 0) == 0;
        inRing = line.rfind("FLD ", 0) == 0 || (inRing && line.rfind("    ", 0) == 0);
        if (inRing) {
            const double value = std::stod(line.substr(4));
            EXPECT_TRUE((value > 7.43 && value < 7.45) || (value > 46.95 && value < 46.96)) << line;
            ++vertices;
        }
    }
    EXPECT_EQ(areas, 3) << "two areas and a surface";
    EXPECT_EQ(rings, 5) << "the surface with its two holes";
    EXPECT_EQ(vertices / 2, 5 * 5) << "four corners and the closing one, each ring" << fileText(out);
    session->destroyWriter(&writer);
    for (IVKXSessionReader* reader : {viewing, schema}) {
        reader->close();
        session->destroyReader(&reader);
    }
    for (IVKXStringArray* list : {none, inLV03, inDegrees})
        session->destroyStringArray(&list);
}

} // namespace

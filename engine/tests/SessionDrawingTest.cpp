// A SICAD plan through the viewer's session: what the drawing reads of texts, circles and arcs, and
// a Save As into INTERLIS with its statistics in the session's log.
#include "Session.h"

#include "tvTestFiles.h"
#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    for (int end = 0;;) {
        ASSERT_EQ(schema->readSchema(*feature, end), 0) << session->lastErrorMessage();
        if (end)
            break;
        ASSERT_EQ(writer->addSchema(*feature), 0) << session->lastErrorMessage();
    }
    int written = 0;
    for (int end = 0;; ++written) {
        ASSERT_EQ(viewing->read(*feature, end), 0);
        if (end)
            break;
        ASSERT_EQ(writer->write(*feature), 0) << session->lastErrorMessage();
    }
    ASSERT_EQ(writer->close(), 0) << session->lastErrorMessage();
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

} // namespace

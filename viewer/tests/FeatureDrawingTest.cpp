/*
 * Feeds features written as short text lines to the drawing class and compares the canvas calls
 * that a recording device context collects. The fill function turns the text into an engine
 * feature, either for a single draw through the fixture or inside a reader that plays back a list
 * as a search result. The session wrapper forwards to the engine's real session but supplies the
 * error text, so a test knows which message a failed call must produce. Value, feature and query
 * are created through that session before a test and returned to it afterwards. The results
 * checked are the calls in order, the return code (1 goes on, 0 stops the paint) and the optional
 * message.
 */
#include "FeatureDrawing.h"

#include "RecordingDC.h"
#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Features written as lines: "GEOMETRY code", "COORD x y" (an aggregate's part headers too: code,
// count), "TEXT name rest of line", "DOUBLE name value".
void fill(IVKXFeature& feature, const std::string& text)
{
    // The same feature object is filled many times; without the reset, coordinates and attributes
    // of the previous text would stay in it. An empty text therefore leaves an empty feature.
    feature.reset();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key, name;
        // A blank line leaves the key empty, matches no branch and is skipped, as is a line with
        // an unknown key.
        words >> key;
        if (key == "GEOMETRY") {
            int code = 0;
            words >> code;
            feature.setGeometryType(code);
        } else if (key == "COORD") {
            double x = 0, y = 0;
            words >> x >> y;
            feature.addCoordinate(x, y, 0);
        } else if (key == "TEXT") {
            words >> name;
            std::string rest;
            // Skipping the white space first keeps the separator out of the value, while blanks
            // inside it stay: "TEXT vkx_text_string Main St" stores "Main St".
            std::getline(words >> std::ws, rest);
            feature.setAttribute(name.c_str(), rest.c_str());
        } else if (key == "DOUBLE") {
            // The number is read as a word and converted by std::stod, which accepts "inf"; the
            // arc test with an infinite sweep depends on that. A word that is no number makes
            // std::stod throw and fails the test.
            std::string value;
            words >> name >> value;
            feature.setAttribute(name.c_str(), std::stod(value));
        }
    }
}

// The engine's own session, with a last error text the test sets.
class TestSession final : public IVKXSession {
public:
    // The wrapper owns the real session from here to its destructor. Objects created through the
    // wrapper come from the real session and must go back before the wrapper is destroyed.
    TestSession() { VKX_createSession(&real_); }
    ~TestSession() { VKX_destroySession(&real_); }
    int init(int r) override { return real_->init(r); }
    IVKXSessionReader* createReader(const char* f, int v, IVKXStringArray& s) override { return real_->createReader(f, v, s); }
    int destroyReader(IVKXSessionReader** r) override { return real_->destroyReader(r); }
    IVKXSessionWriter* createWriter(const char* f, IVKXStringArray& s) override { return real_->createWriter(f, s); }
    int destroyWriter(IVKXSessionWriter** w) override { return real_->destroyWriter(w); }
    IVKXFeature* createFeature() override { return real_->createFeature(); }
    int destroyFeature(IVKXFeature** f) override { return real_->destroyFeature(f); }
    IVKXFeatureVector* createFeatureVector() override { return real_->createFeatureVector(); }
    int destroyFeatureVector(IVKXFeatureVector** v) override { return real_->destroyFeatureVector(v); }
    IVKXString* createString() override { return real_->createString(); }
    int destroyString(IVKXString** s) override { return real_->destroyString(s); }
    IVKXStringArray* createStringArray() override { return real_->createStringArray(); }
    int destroyStringArray(IVKXStringArray** a) override { return real_->destroyStringArray(a); }
    int createDialog(IVKXDialog** d) override { return real_->createDialog(d); }
    int destroyDialog(IVKXDialog** d) override { return real_->destroyDialog(d); }
    IVKXLogFile* logFile() override { return real_->logFile(); }
    // The pointer returned is into the error member, so it holds only until a test assigns another
    // text.
    const char* lastErrorMessage() override { return error.c_str(); }

    std::string error = "engine says no";

private:
    IVKXSession* real_ = nullptr;
};

// Delivers the given features in order, whatever the search; records the searches.
class ListReader final : public IVKXSessionReader {
public:
    std::vector<std::string> features;
    // Index of the feature whose read fails; a negative value means that no read fails.
    int failReadAt = -1;
    std::vector<std::string> searches;
    long reads = 0;

    int open(const char*, IVKXStringArray&) override { return 0; }
    int close() override { return 0; }
    // The comma operator sets end to 1 first and then returns 0: success, with no schema feature
    // to deliver.
    int readSchema(IVKXFeature&, int& end) override { return end = 1, 0; }
    int setConstraints(const IVKXFeature& query) override
    {
        // The query has to carry two corners, lower left before upper right, and the kind of
        // search as an attribute. They are kept as one line, for example "vkx_envelope_intersects
        // 0 80 20 100", so that a test can compare whole searches.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        query.getCoordinate(0, x0, y0);
        query.getCoordinate(1, x1, y1);
        tvvkxString type;
        query.getAttribute("vkx_search_type", type);
        std::ostringstream text;
        text << type.c_str() << " " << x0 << " " << y0 << " " << x1 << " " << y1;
        searches.push_back(text.str());
        // A new search starts again at the first feature, which lets one reader serve several
        // paints in a test.
        next_ = 0;
        return 0;
    }
    int read(IVKXFeature& feature, int& end) override
    {
        ++reads;
        // The failure comes before end or the feature is touched, and next_ does not advance, so a
        // further read would fail at the same place.
        if (failReadAt >= 0 && next_ == size_t(failReadAt))
            return 1;
        end = next_ >= features.size() ? 1 : 0;
        // At the end the feature is emptied and next_ stays put, so reading on keeps reporting the
        // end. Otherwise the index moves on only after the text at it was taken.
        fill(feature, end ? "" : features[next_++]);
        return 0;
    }

private:
    size_t next_ = 0;
};

class FeatureDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drawings made in the tests take this string by reference, so it is shared by
        // successive draws and must outlive them. TearDown runs before the members are destroyed,
        // which means that the session still exists when the three objects are returned.
        value = session.createString();
        feature = session.createFeature();
        query = session.createFeature();
    }
    void TearDown() override
    {
        session.destroyString(&value);
        session.destroyFeature(&feature);
        session.destroyFeature(&query);
    }

    // Draws one feature at the scale with the dataset's upper left corner (0, 100).
    QStringList draw(const std::string& text, double scale, int* result = nullptr, QString* message = nullptr)
    {
        // A fresh recorder for each draw keeps the calls of earlier features out of the result.
        RecordingDC dc;
        // With the corner at (0, 100) a dataset point lands at x * scale, (100 - y) * scale, as y
        // grows upwards in the dataset and downwards on the canvas. At scale 2 the point (10, 90)
        // becomes 20 20.
        CFeatureDrawing drawing(session, dc, scale, 0, 100, *value);
        // The limit is in canvas units after scaling: the text of size 5000 at scale 2 would be
        // 10000 high, more than 8000, and is skipped.
        drawing.SetMaxTextHeight(8000);
        fill(*feature, text);
        const int drawn = drawing.DrawFeature(*feature);
        if (result)
            *result = drawn;
        // The placeholder keeps a missing message apart from one that is present but empty.
        if (message)
            *message = drawing.Message().value_or("(none)");
        return dc.calls;
    }

    TestSession session;
    IVKXString* value = nullptr;
    IVKXFeature* feature = nullptr;
    IVKXFeature* query = nullptr;
};

// Gives an unclosed ring whose x takes seven values and whose y takes five, spread over less than
// the given size. With 0.4 the points run from 10 to about 10.34 and from 50 to 50.32, so at scale
// 1 they are all within one unit of the first.
std::string polygonOfPoints(int count, double size)
{
    std::string text = "GEOMETRY 4\n";
    for (int i = 0; i < count; ++i)
        text += "COORD " + std::to_string(10 + size * (i % 7) / 7) + " " + std::to_string(50 + size * (i % 5) / 5) + "\n";
    return text;
}

} // namespace

// A feature with nothing to show still counts as drawn: cases with an empty call list expect the
// result 1 and no message too, because the paint has to go on to the next feature.
TEST_F(FeatureDrawingTest, EachKindOfFeatureDrawsItsCanvasCalls)
{
    struct Case {
        const char* name;
        // In an aggregate a part starts with a header of geometry code and coordinate count. "512
        // 3" opens a nested aggregate over the next three coordinates, in which "2 2" announces a
        // line of two points; the result is a marker and then the line.
        std::string feature;
        // The scale decides more than position. At 0.0625 the point (100, 50) falls on 6.25,
        // 3.125, cut to 6 3, and the text there is less than one unit high, so an outline replaces
        // it.
        double scale;
        // The text call holds the position, the string, the height, the escapement in tenths of a
        // degree and the font. Size 5 at scale 2 gives the height -10, and a rotation of 45.9 is
        // cut to 45 degrees, hence 450. In the deep zoom case y is (100 + 1e6) * 1e9 =
        // 1000100000000000, far beyond a 32-bit integer.
        QStringList calls;
    } cases[] = {
        {"nothing to draw for an undefined geometry", "GEOMETRY 0\nCOORD 1 1", 1, {}},
        {"point marker: a 2 by 2 square from the point", "GEOMETRY 1\nCOORD 10 90\nTEXT vkx_type vkx_point", 2,
         {"move 20 20", "line 22 20", "line 22 22", "line 20 22", "line 20 20"}},
        {"an unknown point kind is a marker", "GEOMETRY 1\nCOORD 10 90\nTEXT vkx_type vkx_arcs", 1,
         {"move 10 10", "line 12 10", "line 12 12", "line 10 12", "line 10 10"}},
        {"positions are cut toward zero", "GEOMETRY 2\nCOORD 0.9 99.1\nCOORD 10.99 89.01", 1,
         {"move 0 0", "line 10 10"}},
        {"line", "GEOMETRY 2\nCOORD 0 100\nCOORD 10 90\nCOORD 20 100", 3, {"move 0 0", "line 30 30", "line 60 0"}},
        {"polygon ring as its chain, nothing filled", "GEOMETRY 4\nCOORD 0 100\nCOORD 10 100\nCOORD 10 90\nCOORD 0 100", 1,
         {"move 0 0", "line 10 0", "line 10 10", "line 0 0"}},
        {"a polygon of 1000 points within 0.4 units is one dot", polygonOfPoints(1000, 0.4), 1,
         {"move 10 50", "line 11 51"}},
        {"a line without coordinates draws nothing", "GEOMETRY 2", 1, {}},
        {"donut: each ring as a polyline",
         "GEOMETRY 8\nCOORD 0 100\nCOORD 10 100\nCOORD 10 90\nCOORD 0 100\nCOORD 2 98\nCOORD 4 98\nCOORD 4 96\nCOORD 2 98", 1,
         {"move 0 0", "line 10 0", "line 10 10", "line 0 0", "move 2 2", "line 4 2", "line 4 4", "line 2 2"}},
        {"aggregate in an aggregate draws its leaves",
         "GEOMETRY 512\nTEXT vkx_type vkx_point\nCOORD 1 1\nCOORD 5 95\nCOORD 512 3\nCOORD 2 2\nCOORD 0 100\nCOORD 10 100", 1,
         {"move 5 5", "line 7 5", "line 7 7", "line 5 7", "line 5 5", "move 0 0", "line 10 0"}},
        {"text: bottom left at the point, height and escapement from size and rotation",
         "GEOMETRY 1\nCOORD 10 90\nTEXT vkx_type vkx_text\nDOUBLE vkx_text_size 5\nDOUBLE vkx_rotation 45.9\n"
         "TEXT vkx_text_string Main St",
         2, {"bk 1", "text 20 20 'Main St' -10 450 Times New Roman", "bk 2"}},
        {"text without a size takes eight points of the device: a square when below one unit",
         "GEOMETRY 1\nCOORD 100 50\nTEXT vkx_type vkx_text\nTEXT vkx_text_string x", 0.0625,
         {"move 6 3", "line 6 3", "line 6 2", "line 6 2", "line 6 3"}},
        {"text without a text string draws nothing",
         "GEOMETRY 1\nCOORD 10 90\nTEXT vkx_type vkx_text\nDOUBLE vkx_text_size 5", 2, {}},
        {"text far larger than the view is skipped",
         "GEOMETRY 1\nCOORD 10 90\nTEXT vkx_type vkx_text\nDOUBLE vkx_text_size 5000\nTEXT vkx_text_string big", 2, {}},
        {"deep zoom: positions far outside stay doubles", "GEOMETRY 2\nCOORD 0 100\nCOORD 1e6 -1e6", 1e9,
         {"move 0 0", "line 1000000000000000 1000100000000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither 0 nor 1, so a result that was never written cannot pass.
        int result = -1;
        QString message;
        EXPECT_EQ(draw(c.feature, c.scale, &result, &message), c.calls);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(message, "(none)");
    }
}

// The counterpart of the test above: here the result is 0. A message is expected when the kind of
// feature cannot be drawn or the engine fails, and none when the feature merely lacks a coordinate
// or an attribute that its kind needs.
TEST_F(FeatureDrawingTest, FeaturesThatCannotBeDrawnStopThePaint)
{
    struct Case {
        const char* name;
        std::string feature;
        // "engine says no" is the session's own text: the header "2 7" promises seven coordinates
        // but one follows, so the engine's split fails and its last error becomes the message.
        QString message;
        // Parts drawn before the stop remain. In the PIP case the first part is a marker at (0,
        // 100), which gives the square from 0 0; the part after the PIP leaves no calls.
        QStringList calls;
    } cases[] = {
        {"point without vkx_type", "GEOMETRY 1\nCOORD 1 1", "vkx_type not found", {}},
        {"point in polygon", "GEOMETRY 256\nCOORD 1 1", "Don't know how to draw a PIP", {}},
        {"unknown geometry code", "GEOMETRY 3\nCOORD 1 1", "Invalid geometry type found for a feature", {}},
        {"a PIP part stops its aggregate after the parts before it",
         "GEOMETRY 512\nTEXT vkx_type vkx_point\nCOORD 1 1\nCOORD 0 100\nCOORD 256 1\nCOORD 5 95\nCOORD 1 1\nCOORD 9 91",
         "Don't know how to draw a PIP", {"move 0 0", "line 2 0", "line 2 2", "line 0 2", "line 0 0"}},
        {"an aggregate the engine cannot split", "GEOMETRY 512\nCOORD 2 7\nCOORD 0 0", "engine says no", {}},
        // Silent stops: the feature lacks what its kind needs.
        {"point marker without coordinates", "GEOMETRY 1\nTEXT vkx_type vkx_point", "(none)", {}},
        {"arc without a sweep", "GEOMETRY 1\nCOORD 0 0\nTEXT vkx_type vkx_arc\nDOUBLE vkx_primary_axis 1\n"
         "DOUBLE vkx_secondary_axis 1\nDOUBLE vkx_start_angle 0\nDOUBLE vkx_rotation 0", "(none)", {}},
        {"ellipse without a rotation", "GEOMETRY 1\nCOORD 0 0\nTEXT vkx_type vkx_ellipse\nDOUBLE vkx_primary_axis 1\n"
         "DOUBLE vkx_secondary_axis 1", "(none)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -1;
        QString message;
        EXPECT_EQ(draw(c.feature, 1, &result, &message), c.calls);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(FeatureDrawingTest, ArcEndAnglesComeIntoOneTurn)
{
    // The end is start plus sweep, brought into one turn: 350 + 20 = 370 gives 10, and -1000 gives
    // 80 after three turns are added. Whole turns differ by sign: 300 + 420 = 720 ends at 360,
    // while 0 and -360 end at 0.
    struct Case {
        double start, sweep, end;
    } cases[] = {{350, 20, 10}, {-30, 10, 340}, {300, 420, 360}, {0, 360, 360}, {0, 0, 0},
                 {-360, 0, 0},  {10, 700, 350}, {-1000, 0, 80}, {1e20, 0, std::fmod(1e20, 360.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.sweep));
        double end = -1;
        ASSERT_TRUE(ArcEndAngle(c.start, c.sweep, end));
        EXPECT_DOUBLE_EQ(end, c.end);
    }
    // Infinite or undefined angles have no place in a turn, so the function reports failure
    // instead of an angle.
    double end = 0;
    EXPECT_FALSE(ArcEndAngle(INFINITY, 0, end));
    EXPECT_FALSE(ArcEndAngle(0, NAN, end));
}

TEST_F(FeatureDrawingTest, ArcsAndEllipsesDrawTheEnginesStrokedLine)
{
    const std::string arc = "GEOMETRY 1\nCOORD 50 50\nTEXT vkx_type vkx_arc\nDOUBLE vkx_primary_axis 10\n"
                            "DOUBLE vkx_secondary_axis 10\nDOUBLE vkx_start_angle 0\nDOUBLE vkx_sweep_angle 90\n"
                            "DOUBLE vkx_rotation 0";
    // The centre (50, 50) maps to 50 50 and the radius is 10. Angle 0 is therefore at 60 50, and a
    // quarter turn counterclockwise ends at dataset y 60, which is canvas y 40.
    const QStringList calls = draw(arc, 1);
    // The size check must come first, since front and back are not allowed on an empty list. Three
    // calls also prove more than a single straight segment.
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.front(), "move 60 50") << "starts at the start angle, right of the centre";
    EXPECT_EQ(calls.back(), "line 50 40") << "ends a quarter turn on, above the centre";
    // A single move means one unbroken polyline, not separately placed pieces.
    EXPECT_EQ(calls.filter("move").size(), 1);

    const QStringList ellipse = draw("GEOMETRY 1\nCOORD 50 50\nTEXT vkx_type vkx_ellipse\nDOUBLE vkx_primary_axis 10\n"
                                     "DOUBLE vkx_secondary_axis 5\nDOUBLE vkx_rotation 0",
                                     1);
    ASSERT_GE(ellipse.size(), 3);
    EXPECT_EQ(ellipse.front(), "move 60 50");
    EXPECT_EQ(ellipse.back(), "line 60 50") << "a whole turn";
    EXPECT_TRUE(ellipse.contains("line 50 45")) << "the secondary axis upright";

    // A sweep that is present but infinite differs from a missing one: the missing sweep gives 0
    // and stops the paint, this one gives 1.
    int result = -1;
    EXPECT_TRUE(draw("GEOMETRY 1\nCOORD 50 50\nTEXT vkx_type vkx_arc\nDOUBLE vkx_primary_axis 10\n"
                     "DOUBLE vkx_secondary_axis 10\nDOUBLE vkx_start_angle 0\nDOUBLE vkx_sweep_angle inf\n"
                     "DOUBLE vkx_rotation 0",
                     1, &result)
                    .isEmpty());
    EXPECT_EQ(result, 1) << "a non-finite angle draws nothing and the paint goes on";
}

TEST_F(FeatureDrawingTest, TextNeverShowsTheTextOfTheFeatureBefore)
{
    RecordingDC dc;
    // Both features go through one drawing and one shared value string. After the first, that
    // string holds "first"; the second has no text string, so a drawing that ignored the failed
    // lookup would show "first" again.
    CFeatureDrawing drawing(session, dc, 1, 0, 100, *value);
    const std::string text = "GEOMETRY 1\nCOORD 10 90\nTEXT vkx_type vkx_text\nDOUBLE vkx_text_size 20\n";
    fill(*feature, text + "TEXT vkx_text_string first");
    EXPECT_EQ(drawing.DrawFeature(*feature), 1);
    fill(*feature, text);
    EXPECT_EQ(drawing.DrawFeature(*feature), 1);
    EXPECT_EQ(dc.calls.filter("text").size(), 1) << dc.calls.join("|").toStdString();
}

TEST_F(FeatureDrawingTest, PaintSearchesTheBoxDrawsEachFeatureAndThenTheSelection)
{
    ListReader reader;
    reader.features = {"GEOMETRY 2\nCOORD 0 100\nCOORD 10 100", "GEOMETRY 2\nCOORD 0 90\nCOORD 10 90"};
    IVKXFeature* selected = session.createFeature();
    fill(*selected, "GEOMETRY 2\nCOORD 20 100\nCOORD 30 100");
    CWorldBox box;
    // The selected line starts at x = 20, exactly on the right edge of this box, so it is a touch
    // without overlap that has to count as inside.
    box.minX = 0, box.minY = 80, box.maxX = 20, box.maxY = 100;
    struct Case {
        const char* name;
        // The selected feature, whether it is highlighted, and whether this paint is for the
        // selection alone.
        CFeatureDrawing::Selection selection;
        QStringList calls;
    } cases[] = {
        {"no selection", {}, {"pen 0,0,0 1", "move 0 0", "line 10 0", "move 0 10", "line 10 10", "pen 0,0,0 1"}},
        {"highlighted selection touching the box at its edge, in the selection colour",
         {selected, true, false},
         {"pen 0,0,0 1", "move 0 0", "line 10 0", "move 0 10", "line 10 10", "pen 0,0,0 1", "pen 200,0,0 1", "bk 1",
          "move 20 0", "line 30 0", "pen 0,0,0 1", "bk 2"}},
        {"a selection repaint draws the selected feature alone, black when not highlighted",
         {selected, false, true},
         {"pen 0,0,0 1", "pen 0,0,0 1", "pen 0,0,0 1", "bk 1", "move 20 0", "line 30 0", "pen 0,0,0 1", "bk 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDC dc;
        CFeatureDrawing drawing(session, dc, 1, 0, 100, *value);
        EXPECT_EQ(drawing.DrawFeatures(reader, *query, box, c.selection), 1);
        EXPECT_EQ(dc.calls, c.calls);
    }
    // Three paints but two searches: the selection repaint draws its feature without asking the
    // reader.
    EXPECT_EQ(reader.searches, (std::vector<std::string>{"vkx_envelope_intersects 0 80 20 100",
                                                          "vkx_envelope_intersects 0 80 20 100"}));

    // Now the box ends just left of the selection's first point at x = 20. The selection is
    // highlighted, so had it been drawn its 200,0,0 pen would show up in the calls.
    box.maxX = 19.99;
    RecordingDC dc;
    CFeatureDrawing drawing(session, dc, 1, 0, 100, *value);
    drawing.DrawFeatures(reader, *query, box, {selected, true, true});
    EXPECT_EQ(dc.calls.filter("200,0,0").size(), 0) << "a selection outside the paint box is not drawn";
    session.destroyFeature(&selected);
}

TEST_F(FeatureDrawingTest, EngineErrorsStopThePaintWithTheEnginesText)
{
    ListReader reader;
    reader.features = {"GEOMETRY 2\nCOORD 0 100\nCOORD 10 100", "GEOMETRY 2\nCOORD 0 90\nCOORD 10 90"};
    // The first feature is delivered and the second read fails, so the paint stops between the
    // two.
    reader.failReadAt = 1;
    IVKXFeature* selected = session.createFeature();
    fill(*selected, "GEOMETRY 2\nCOORD 0 100\nCOORD 30 100");
    CWorldBox box;
    // The box holds the selected line, which means that its absence from the calls comes from the
    // error and not from the box test.
    box.minX = 0, box.minY = 0, box.maxX = 100, box.maxY = 100;
    RecordingDC dc;
    CFeatureDrawing drawing(session, dc, 1, 0, 100, *value);
    EXPECT_EQ(drawing.DrawFeatures(reader, *query, box, {selected, true, false}), 0);
    EXPECT_EQ(drawing.Message(), std::optional<QString>("engine says no"));
    EXPECT_EQ(dc.calls, (QStringList{"pen 0,0,0 1", "move 0 0", "line 10 0", "pen 0,0,0 1"}))
        << "what was drawn stays; the pen comes back; no selection";
    session.destroyFeature(&selected);
}

TEST_F(FeatureDrawingTest, AWaitingZoomClickEndsThePaintAtTheNextMultipleOf2000)
{
    ListReader reader;
    reader.features.assign(10000, "GEOMETRY 1\nCOORD 5 5\nTEXT vkx_type vkx_point");
    CWorldBox box;
    box.minX = 0, box.minY = 0, box.maxX = 100, box.maxY = 100;
    int asked = 0;
    RecordingDC dc;
    CFeatureDrawing drawing(session, dc, 1, 0, 100, *value);
    // The probe is asked once per 2000 reads and says yes the second time, at 4000. A marker has
    // one move, hence 4000 moves out of 10000 features.
    drawing.SetClickProbe([&] { return ++asked == 2; });
    EXPECT_EQ(drawing.DrawFeatures(reader, *query, box, {}), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(dc.calls.filter("move").size(), 4000);
    EXPECT_FALSE(drawing.Message().has_value()) << "an abort has no message";

    // 1999 features and the read that ends them make 2000: the probe is asked once more.
    reader.features.assign(1999, "GEOMETRY 0");
    asked = 0;
    CFeatureDrawing quiet(session, dc, 1, 0, 100, *value);
    // Says yes at the first question. The features are exhausted by then, yet the paint still
    // counts as aborted and returns 0.
    quiet.SetClickProbe([&] { return ++asked > 0; });
    EXPECT_EQ(quiet.DrawFeatures(reader, *query, box, {}), 0);
    EXPECT_EQ(asked, 1);
}

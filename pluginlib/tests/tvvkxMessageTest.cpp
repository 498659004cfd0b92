/*
 * Tests what a message turns into when it reaches the engine log: its number, its level and its
 * parameters. A tvvkxMessage writes to a RecordingLog, whose entries the tests inspect afterwards;
 * logged features are kept in a list apart from the messages. A number is the base plus the
 * message code, except for free text, which uses the base plus the offset given at construction.
 * Plain messages pass what they receive up their delegateTo chain, and the root writes it to the
 * log.
 */
#include "tvvkxMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoryFeature.h"
#include "tvvkxFeature.h"

namespace
{

// Records every log call the adapter makes.
class RecordingLog : public IVKXLogFile
{
public:
    // withParameters records which overload was called, since an empty parameter list would
    // otherwise look the same as a call without one.
    struct Entry {
        int number;
        int level;
        bool withParameters;
        std::vector<std::string> parameters;
    };

    int logMessage(int number, int level) override
    {
        entries.push_back({number, level, false, {}});
        return 0;
    }
    int logMessage(int number, const IVKXStringArray& params, int level) override
    {
        // The texts are copied, because the array is only lent for the length of the call.
        Entry entry{number, level, true, {}};
        for (int i = 0; i < params.entries(); ++i)
            entry.parameters.emplace_back(params.elementAt(i));
        entries.push_back(entry);
        return 0;
    }
    int logFeature(const IVKXFeature& feature, int level, int maxCoords) override
    {
        // Only the address is kept: tests compare identity, and the feature must still exist when
        // they do.
        features.push_back(&feature);
        featureLevel = level;
        featureCount = maxCoords;
        return 0;
    }
    int setFileName(const char*, int) override { return 0; }

    std::vector<Entry> entries;
    std::vector<const IVKXFeature*> features;
    // The value -1 means that no feature was logged, as the expected level is 0 and the expected
    // count 20.
    int featureLevel = -1;
    int featureCount = -1;
};

// A feature of another class than the engine adapter: it has no engine feature to log.
class PlainFeature : public tvuFeature
{
public:
    PlainFeature() : tvuFeature(nullptr) {}
    bool setFeatureType(const tvtString&) override { return false; }
    bool setAttribute(const char*, std::int32_t) override { return false; }
    bool setAttribute(const char*, double) override { return false; }
    bool setAttribute(const char*, const tvtString&) override { return false; }
    bool clearGeometry() override { return false; }
    bool setGeometryType(std::int32_t) override { return false; }
    bool setPoint(const tvtCoordinate&) override { return false; }
    bool setCoordinates(const tvCoordinateList&, std::int32_t) override { return false; }
    bool setShape(const tvtShape&) override { return false; }
    bool getFeatureType(tvtString&) override { return false; }
    std::uint32_t numCoordinates() override { return 0; }
    bool getAttribute(const char*, std::int32_t&) override { return false; }
    bool getAttribute(const char*, double&) override { return false; }
    bool getAttribute(const char*, tvtString&) override { return false; }
    bool getPoint(tvtCoordinate&, std::int32_t) override { return false; }
    bool getCoordinates(tvCoordinateList&, std::int32_t&, std::int32_t) override { return false; }
    std::unique_ptr<tvtShape> getShape(std::int32_t) override { return nullptr; }
    bool getShape(tvtShape&, std::int32_t) override { return false; }
};

// The names are arbitrary, since no test here reads or writes an attribute.
const tvtString axisNames[tvuFeature::attributeNameCount] = {"a", "b", "c", "d", "e"};

TEST(tvvkxMessageTest, ErrorWithoutArgumentsLogsTheNumberAloneAtFatalLevel)
{
    RecordingLog log;
    tvvkxMessage message(&log, 707000, 41);
    message.setError(260);
    ASSERT_EQ(log.entries.size(), 1u);
    // Base plus code: 707000 + 260 = 707260. The offset 41 plays no part, as there is no free
    // text.
    EXPECT_EQ(log.entries[0].number, 707260);
    EXPECT_EQ(log.entries[0].level, 3);
    EXPECT_FALSE(log.entries[0].withParameters);
    EXPECT_EQ(message.code(), 260);
}

TEST(tvvkxMessageTest, ArgumentsTravelInOrderAsParameters)
{
    RecordingLog log;
    tvvkxMessage message(&log, 707000, 41);
    // A note is logged at level 0, an error at level 3. Literals passed after the code are
    // arguments, one parameter each, and the number still comes from the code.
    message.setNote(42, "v1.1 build 19");
    message.setError(6, "500", "S.T");
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].number, 707042);
    EXPECT_EQ(log.entries[0].level, 0);
    EXPECT_EQ(log.entries[0].parameters, std::vector<std::string>{"v1.1 build 19"});
    EXPECT_EQ(log.entries[1].number, 707006);
    EXPECT_EQ(log.entries[1].parameters, (std::vector<std::string>{"500", "S.T"}));
}

TEST(tvvkxMessageTest, FreeTextLogsUnderItsOwnNumberWhateverTheCode)
{
    struct Case {
        std::int32_t base;
        std::int32_t offset;
        int expected;
    };
    for (const Case& c : {Case{707000, 41, 707041}, Case{709300, 100, 709400}}) {
        RecordingLog log;
        tvvkxMessage message(&log, c.base, c.offset);
        // A tvtString, unlike a literal, is free text. The code 215 is then left out of the
        // number, which is base plus offset: 709300 + 100 = 709400 in the second case.
        message.setError(215, tvtString("Can't connect to S as 'U'."));
        // Empty text is still logged, as one empty parameter.
        message.setSevere(0, tvtString(""));
        ASSERT_EQ(log.entries.size(), 2u);
        EXPECT_EQ(log.entries[0].number, c.expected);
        EXPECT_EQ(log.entries[0].parameters, std::vector<std::string>{"Can't connect to S as 'U'."});
        EXPECT_EQ(log.entries[1].number, c.expected);
        EXPECT_EQ(log.entries[1].parameters, std::vector<std::string>{""});
    }
}

TEST(tvvkxMessageTest, SeveritiesMapToEngineLevels)
{
    struct Case {
        int severity;
        int level;
    };
    // Severities 3 and 4 share level 3 and 6 gives 5; the others in the table, 7 included, fall to
    // level 0.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 3}, Case{4, 3}, Case{5, 0}, Case{6, 5},
                          Case{7, 0}}) {
        SCOPED_TRACE(c.severity);
        EXPECT_EQ(tvvkxMessage::levelOf(c.severity), c.level);
    }
    RecordingLog log;
    tvvkxMessage message(&log, 707000, 41);
    // The 4 is a message code, not a severity. Severity 4 would give level 3, while setSevere logs
    // at 5.
    message.setSevere(4, "50");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, 5);
}

TEST(tvvkxMessageTest, MessagesOfATreeReachTheLogOnce)
{
    RecordingLog log;
    tvvkxMessage root(&log, 707000, 41);
    tvuMessage table;
    tvuMessage column;
    // The chain runs from column through table to root. Only root has a log, so one entry shows
    // that the message was not logged again on the way, and root also takes over the code.
    table.delegateTo(root);
    column.delegateTo(table);
    column.setError(274, "NAME", "T");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].number, 707274);
    EXPECT_EQ(root.code(), 274);
}

TEST(tvvkxMessageTest, LogsOnlyTheEngineFeatureOfTheEngineAdapter)
{
    RecordingLog log;
    tvvkxMessage message(&log, 707000, 41);

    PlainFeature plain;
    message.logFeature(plain);
    // The right class, but with no engine feature behind it, so it is passed over just like the
    // plain feature.
    tvvkxFeature unattached(axisNames);
    message.logFeature(unattached);
    EXPECT_TRUE(log.features.empty());

    MemoryFeature engine;
    tvvkxFeature attached(axisNames);
    attached.attachForReading(engine);
    tvuMessage child;
    child.delegateTo(message);
    // Sent through a child, so this also covers delegation. The log must receive the engine's own
    // feature, not the adapter around it.
    child.logFeature(attached);
    ASSERT_EQ(log.features.size(), 1u);
    EXPECT_EQ(log.features[0], &engine);
    EXPECT_EQ(log.featureLevel, 0);
    EXPECT_EQ(log.featureCount, 20);
    // Logging a feature adds no message entry of its own.
    EXPECT_TRUE(log.entries.empty());
}

} // namespace

#include "tvvkxLogFile.h"

#include <gtest/gtest.h>

#include "MemoryFeature.h"
#include "tvvkxString.h"

namespace
{

// An engine log whose file takes lines until it is full.
class FillingLog : public IVKXLogFile
{
public:
    int logMessage(int, int) override { return take(); }
    int logMessage(int, const IVKXStringArray&, int) override { return take(); }
    int logFeature(const IVKXFeature&, int, int) override { return take(); }
    int setFileName(const char*, int) override { return 0; }

    int take()
    {
        ++lines;
        return full ? 1 : 0;
    }

    bool full = false;
    int lines = 0;
};

// A refused line is remembered whichever call lost it, and a line taken later does not clear it: the
// log lacks it all the same.
TEST(tvvkxLogFileTest, ALineTheLogRefusedIsRemembered)
{
    tvvkxStringArray params;
    params.append("value");
    MemoryFeature feature;
    const std::function<int(tvvkxLogFile&)> calls[] = {
        [](tvvkxLogFile& log) { return log.logMessage(709301, 0); },
        [&](tvvkxLogFile& log) { return log.logMessage(709302, params, 4); },
        [&](tvvkxLogFile& log) { return log.logFeature(feature, 0, 20); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        FillingLog engine;
        tvvkxLogFile log(&engine);
        EXPECT_EQ(calls[i](log), 0);
        EXPECT_FALSE(log.lostLine());
        engine.full = true;
        EXPECT_EQ(calls[i](log), 1) << "the engine's answer is handed back";
        engine.full = false;
        EXPECT_EQ(calls[i](log), 0);
        EXPECT_TRUE(log.lostLine());
        EXPECT_EQ(engine.lines, 3);
    }
    tvvkxLogFile none(nullptr);
    EXPECT_EQ(none.logMessage(709301, 0), 0);
    EXPECT_FALSE(none.lostLine());
}

} // namespace

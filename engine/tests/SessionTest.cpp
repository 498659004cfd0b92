/*
 * Drives the engine through its session interface against test plug-ins. A fixture writes a format
 * registry and a small dataset into its own folder, points VKX_HOME at that folder, then creates
 * and initialises a session, in that order, because init needs the registry. Tests create readers
 * and writers by format name, open them on files, pass features through and compare the outcome
 * and the session's last error text with expected strings. The session makes and destroys the
 * features, strings, arrays, readers and writers they use. The final two tests build a session
 * directly on a folder, without the fixture.
 */
#include "DestinationLock.h"
#include "Session.h"
#include "SessionWriter.h"

#include "tvTestFiles.h"
#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// This path goes both into the registry and into an expected error text, so the two must come from
// the same function to match.
std::string testPlugin()
{
    return std::string(VKX_TEST_BINARY_DIR) + "/tests/plugins/vkxtestformat.so";
}

// Serves the formats THROWER and WILD, whose exceptions must come back to the caller as failed
// calls with an error text.
std::string misbehavingPlugin()
{
    return std::string(VKX_TEST_BINARY_DIR) + "/tests/plugins/vkxmisbehave.so";
}

// Three located features, one without coordinates; attribute "code" holds digits but is text.
const char* const kDataset = "FEATURE spot\nGEOMETRY 1 2\nCOORD 0 0 0\nTEXT code 007\nTEXT vkx_type vkx_point\nEND\n"
                             "FEATURE road\nGEOMETRY 2 2\nCOORD 10 0 0\nCOORD 20 0 0\nTEXT code 12\nEND\n"
                             "FEATURE lot\nGEOMETRY 4 2\nCOORD 30 0 0\nCOORD 40 0 0\nCOORD 40 10 0\nCOORD 30 10 0\n"
                             "COORD 30 0 0\nTEXT code 3\nEND\n"
                             "FEATURE note\nGEOMETRY 0 2\nTEXT code 4\nEND\n";

// GoogleTest builds a new fixture object for each test, so a test may overwrite in.tst or change
// the session without disturbing the next one.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before init reads it. The first field is the name a caller asks for, the second
        // the plug-in, the third the reader type: OUTONLY leaves that empty and so cannot be read,
        // while SINK names a type its plug-in does not make.
        std::ofstream(folder / "engineformats.db") << "TESTFMT|" << testPlugin() << "|TESTFMT|TESTFMT\n"
                                                   << "SINK|" << testPlugin() << "|NOREADER|NULL|SINK\n"
                                                   << "OUTONLY|" << testPlugin() << "||TESTFMT\n"
                                                   << "THROWER|" << misbehavingPlugin() << "|THROW_CREATE|\n"
                                                   << "WILD|" << misbehavingPlugin() << "|READ|\n";
        std::ofstream(folder / "in.tst") << kDataset;
        const char* home = std::getenv("VKX_HOME");
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned; an unset variable gives null, which a string must not be built from.
        savedHome_ = home ? home : "";
        setenv("VKX_HOME", (folder.path().string() + "/").c_str(), 1);
        // A failed assertion here skips the test body, so no test runs on a null or uninitialised
        // session; TearDown still runs.
        ASSERT_EQ(VKX_createSession(&session), 0);
        ASSERT_EQ(session->init(0), 0) << session->lastErrorMessage();
    }
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown, so the folder object outlives
        // the session. Destroying goes through the pointer's address and must leave it null.
        EXPECT_EQ(VKX_destroySession(&session), 0);
        EXPECT_EQ(session, nullptr);
        setenv("VKX_HOME", savedHome_.c_str(), 1);
    }

    // Opens whatever in.tst holds at the time, so a test that wants other data rewrites that file
    // first. The caller must destroy the reader, and must check for null, since the expectations
    // here record a failure without ending the test.
    IVKXSessionReader* openReader(int viewing)
    {
        // One empty array serves as both the settings and the open parameters, so it is destroyed
        // only after both calls.
        IVKXStringArray* none = session->createStringArray();
        IVKXSessionReader* reader = session->createReader("TESTFMT", viewing, *none);
        EXPECT_NE(reader, nullptr) << session->lastErrorMessage();
        if (reader) {
            EXPECT_EQ(reader->open((folder / "in.tst").c_str(), *none), 0) << session->lastErrorMessage();
        }
        session->destroyStringArray(&none);
        return reader;
    }

    // Feature types of every read up to the end flag.
    std::string readTypes(IVKXSessionReader& reader)
    {
        // One feature and one string are reused for all reads; each type is copied into the result
        // before the next read overwrites them.
        IVKXFeature* f = session->createFeature();
        IVKXString* type = session->createString();
        std::string types;
        for (int end = 0;;) {
            EXPECT_EQ(reader.read(*f, end), 0) << session->lastErrorMessage();
            // The read that raises the end flag delivers no feature, so the flag is tested before
            // the type is taken; otherwise the result would gain an extra word.
            if (end)
                break;
            f->getFeatureType(*type);
            types += std::string(types.empty() ? "" : " ") + type->c_str();
        }
        session->destroyString(&type);
        session->destroyFeature(&f);
        return types;
    }

    // A search is passed as a feature: its kind and distance are attributes, its place is the
    // coordinates. The status is returned unchecked, so that callers can expect a refusal as well
    // as a success.
    int constrain(IVKXSessionReader& reader, const char* search, std::initializer_list<std::pair<double, double>> at,
                  double distance = -1)
    {
        IVKXFeature* q = session->createFeature();
        q->setAttribute("vkx_search_type", search);
        // The default of -1 leaves the attribute out altogether, whereas a distance of 0 is passed
        // on as a real limit.
        if (distance >= 0)
            q->setAttribute("vkx_max_distance", distance);
        for (const auto& [x, y] : at)
            q->addCoordinate(x, y, 0);
        const int status = reader.setConstraints(*q);
        session->destroyFeature(&q);
        return status;
    }

    TestFolder folder;
    IVKXSession* session = nullptr;

private:
    // What VKX_HOME held before SetUp, put back by TearDown for later tests in the same process.
    std::string savedHome_;
};

} // namespace

// One reader, opened once, serves every pass: each setConstraints starts a new pass over the same
// features, even after the previous one reached its end.
TEST_F(SessionTest, ViewingReaderAnswersBothSearchesAgainAndAgain)
{
    IVKXSessionReader* reader = openReader(1);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(readTypes(*reader), "spot road lot note") << "without a search every feature, once";
    // The corners come in no particular order and span x 20 to 40, y -5 to 10. The road ends at x
    // 20 and only touches that edge, the lot lies inside, and the spot at x 0 is outside.
    ASSERT_EQ(constrain(*reader, "vkx_envelope_intersects", {{40, 10}, {20, -5}}), 0);
    EXPECT_EQ(readTypes(*reader), "road lot") << "boxes that touch meet";
    // From (6, 0) the road's near end at x 10 is 4 away and the spot at x 0 is 6 away, both within
    // 6.5, while the lot begins 24 away. The answer therefore reverses the file order.
    ASSERT_EQ(constrain(*reader, "vkx_closest", {{6, 0}}, 6.5), 0);
    EXPECT_EQ(readTypes(*reader), "road spot") << "nearest first";
    ASSERT_EQ(constrain(*reader, "vkx_envelope_intersects", {{-1000, -1000}, {1000, 1000}}), 0);
    EXPECT_EQ(readTypes(*reader), "spot road lot") << "the feature without coordinates never matches";
    // An unknown search type is refused when it is set, before any read, and the error quotes the
    // name.
    EXPECT_EQ(constrain(*reader, "vkx_nearby", {{0, 0}}), 1);
    EXPECT_STREQ(session->lastErrorMessage(), "The search type `vkx_nearby' is not known");
    EXPECT_EQ(reader->close(), 0);
    EXPECT_EQ(session->destroyReader(&reader), 0);
    EXPECT_EQ(reader, nullptr);
}

// A plug-in that says no is explained by what it said during that call: its warnings and errors (the
// latest five) and its last two messages of any level, one a line, in the order said; what it said in
// an earlier call, or between its problems, is no part of it.
TEST_F(SessionTest, APlugInsFailureIsExplainedByWhatItSaidDuringTheCall)
{
    const std::string dataset = (folder / "in.tst").string();
    // The plug-in reports the text of a SAY line under this number, whatever level the line gives.
    const auto said = [](const std::string& text) { return "Message 990012: " + text; };
    // The reader's error names the line it cannot read, the last one.
    const std::string badLine = "Message 990002: ";
    struct Case {
        const char* name;
        std::string lines;
        std::vector<std::string> reasons;
    } cases[] = {
        {"a note just before the failure",
         "SAY 0 an earlier call's note\nFEATURE a\nGEOMETRY 1 2\nCOORD 1 1 0\nEND\n"
         "SAY 0 opened the part\nSAY 0 the part ends early\nFEATURE b\nBOGUS\n",
         {said("the part ends early"), badLine + "9, " + dataset}},
        {"warnings between notes",
         "FEATURE a\nGEOMETRY 1 2\nCOORD 1 1 0\nEND\n"
         "SAY 1 a warning\nSAY 0 a note\nSAY 0 another note\nSAY 0 the last note\nFEATURE b\nBOGUS\n",
         {said("a warning"), said("the last note"), badLine + "10, " + dataset}},
        {"the latest five problems",
         "FEATURE a\nGEOMETRY 1 2\nCOORD 1 1 0\nEND\n"
         "SAY 1 w1\nSAY 1 w2\nSAY 2 e3\nSAY 1 w4\nSAY 3 f5\nSAY 1 w6\nFEATURE b\nBOGUS\n",
         {said("e3"), said("w4"), said("f5"), said("w6"), badLine + "12, " + dataset}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture's dataset; the stream closes at the end of the statement, so the
        // reader opened next sees the whole text.
        std::ofstream(dataset) << c.lines;
        IVKXSessionReader* reader = openReader(1);
        ASSERT_NE(reader, nullptr);
        IVKXFeature* f = session->createFeature();
        int end = 0;
        // This read takes feature a and any SAY line ahead of it, so the first case's earlier note
        // belongs to this call and must not explain the next one, which fails at BOGUS.
        ASSERT_EQ(reader->read(*f, end), 0) << session->lastErrorMessage();
        ASSERT_EQ(reader->read(*f, end), 1);
        std::string expected = "The TESTFMT reader failed after 1 features of `" + dataset + "' (status 990002)";
        // The first reason follows the status after a colon; each later one starts a new line.
        const char* separator = ": ";
        for (const std::string& reason : c.reasons) {
            expected += separator + reason;
            separator = "\n";
        }
        EXPECT_EQ(session->lastErrorMessage(), expected);
        session->destroyFeature(&f);
        session->destroyReader(&reader);
    }
}

// The first pass of reads takes the data from the plug-in as it goes, so that a viewer can show its
// progress; a search reads the rest first.
TEST_F(SessionTest, ViewingReaderReadsTheDataAsTheFirstPassAsks)
{
    // The third feature has BOGUS where its coordinate belongs, so whether a call fails shows how
    // far it has read.
    std::ofstream(folder / "in.tst") << "FEATURE first\nGEOMETRY 1 2\nCOORD 5 5 0\nEND\n"
                                     << "FEATURE second\nGEOMETRY 1 2\nCOORD 6 6 0\nEND\n"
                                     << "FEATURE broken\nGEOMETRY 1 2\nBOGUS\nEND\n";
    IVKXSessionReader* reader = openReader(1);
    ASSERT_NE(reader, nullptr);
    IVKXFeature* f = session->createFeature();
    IVKXString* type = session->createString();
    int end = 0;
    ASSERT_EQ(reader->read(*f, end), 0) << "the open read no feature, the broken one neither";
    f->getFeatureType(*type);
    EXPECT_STREQ(type->c_str(), "first");
    // A search must know every feature before it can answer, so it reads on past the second one
    // and meets the broken third. The error counts 2 features: one taken by the read above, one by
    // the search.
    EXPECT_EQ(constrain(*reader, "vkx_envelope_intersects", {{0, 0}, {10, 10}}), 1) << "the search reads the rest";
    EXPECT_NE(std::string(session->lastErrorMessage()).find("reader failed after 2 features"), std::string::npos)
        << session->lastErrorMessage();
    session->destroyString(&type);
    session->destroyFeature(&f);
    session->destroyReader(&reader);
}

// Copies in.tst through a writer in the order it demands: settings at creation, then open, all
// schema features, the features, and close. The mapping and the written file are checked
// afterwards.
TEST_F(SessionTest, WriterGetsItsDatasetAndDefinitionsInASynthesisedMappingFile)
{
    IVKXStringArray* settings = session->createStringArray();
    // Keyword and value are one string; the quotes keep the value together, so the mapping line
    // holds two words and not three.
    settings->append("TESTFMT_SOMETHING \"two words\"");
    IVKXSessionWriter* writer = session->createWriter("TESTFMT", *settings);
    ASSERT_NE(writer, nullptr) << session->lastErrorMessage();
    // The space in the name checks that the dataset stays a single word in its mapping line.
    const std::string out = (folder / "out file.tst").string();
    // A leftover is recognised by the destination's own name followed by this suffix, and open
    // must remove it.
    std::ofstream(out + ".vkxtmp-Killed") << "what a killed writer left";
    IVKXStringArray* params = session->createStringArray();
    ASSERT_EQ(writer->open(out.c_str(), *params), 0) << session->lastErrorMessage();
    EXPECT_FALSE(std::ifstream(out + ".vkxtmp-Killed")) << "the writer takes away what a killed one left";

    // Two separate readers go over the same file, one for the schema features and one for the
    // data, so neither pass uses up the other.
    IVKXSessionReader* schemaReader = openReader(0);
    IVKXFeature* f = session->createFeature();
    for (int end = 0;;) {
        ASSERT_EQ(schemaReader->readSchema(*f, end), 0) << session->lastErrorMessage();
        if (end)
            break;
        ASSERT_EQ(writer->addSchema(*f), 0) << session->lastErrorMessage();
    }
    IVKXSessionReader* reader = openReader(1);
    for (int end = 0;;) {
        ASSERT_EQ(reader->read(*f, end), 0);
        if (end)
            break;
        ASSERT_EQ(writer->write(*f), 0) << session->lastErrorMessage();
    }
    // The same call succeeded before the first write, so only the order can be what is refused
    // here.
    EXPECT_EQ(writer->addSchema(*f), 1) << "schema features come before the first feature";
    // Close needs its own check, because this writer can accept an open and still fail to create
    // its file here, as a later test expects.
    ASSERT_EQ(writer->close(), 0) << session->lastErrorMessage();

    // The interface is cast to the engine's class to reach the mapping. The lines are held by
    // reference, so they are looked at before the writer is destroyed.
    const auto& lines = static_cast<vkxengine::SessionWriter*>(writer)->mapping().lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (vkxengine::Words{"TESTFMT_SOMETHING", "two words"})) << "a setting is one whole line";
    EXPECT_EQ(lines[1], (vkxengine::Words{"TESTFMT_DATASET", out}));
    const std::string written = fileText(out);
    EXPECT_NE(written.find("FEATURE spot\n"), std::string::npos) << written;
    // Taken as a number, 007 would lose its zeros, so this value shows whether the attribute's
    // type survived the copy.
    EXPECT_NE(written.find("TEXT code 007\n"), std::string::npos) << "the _DEF line kept the text a text: " << written;
    EXPECT_NE(written.find("TEXT code 12\n"), std::string::npos) << written;
    EXPECT_EQ(fileText(folder / "in.tst"), kDataset) << "the source is untouched";
    session->destroyWriter(&writer);
    session->destroyReader(&reader);
    session->destroyReader(&schemaReader);
    session->destroyFeature(&f);
    session->destroyStringArray(&params);
    session->destroyStringArray(&settings);
}

TEST_F(SessionTest, LastErrorSaysWhichObjectFailedAndWhy)
{
    IVKXStringArray* empty = session->createStringArray();
    IVKXStringArray* failFirst = session->createStringArray();
    // Makes the SINK writer refuse the very first feature, which is why its message ends in 1.
    failFirst->append("SINK_FAIL_AT 1");
    IVKXFeature* f = session->createFeature();
    const std::string missing = (folder / "missing.tst").string();
    const std::string fifo = (folder / "pipe.tst").string();
    // Nothing ever writes to this pipe, so a plain open for reading would wait for ever; the
    // engine has to notice the kind of file first.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string busy = (folder / "busy.tst").string();
    // Each function returns true when its call fails as intended. They run later, in the loop, and
    // capture by reference, so the arrays, feature and paths above must live until then.
    struct Case {
        const char* name;
        std::function<bool()> fails;
        std::string error;
    } cases[] = {
        {"unknown format", [&] { return !session->createReader("NOPE", 1, *empty); },
         "The format `NOPE' is not in the engine's format registry"},
        {"format without reader", [&] { return !session->createReader("OUTONLY", 1, *empty); },
         "The format OUTONLY cannot be read"},
        {"plug-in makes no reader", [&] { return !session->createReader("SINK", 0, *empty); },
         "The plug-in `" + testPlugin() + "' made no reader of type NOREADER"},
        {"dataset missing",
         [&] { return session->createReader("TESTFMT", 1, *empty)->open(missing.c_str(), *empty) != 0; },
         "The TESTFMT reader could not open `" + missing + "', which does not exist (status 990001): Message 990001: " +
             missing},
        {"dataset is a FIFO, which would block the open",
         [&] { return session->createReader("TESTFMT", 1, *empty)->open(fifo.c_str(), *empty) != 0; },
         "The TESTFMT dataset `" + fifo + "' is a FIFO: the TESTFMT reader reads only regular files"},
        {"plug-in throws while creating", [&] { return !session->createReader("THROWER", 1, *empty); },
         "The plug-in `" + misbehavingPlugin() + "' threw out of VKX_createReader: the misbehaving plug-in threw while creating"},
        {"plug-in throws while opening", [&] { return session->createReader("WILD", 1, *empty)->open("throw", *empty) != 0; },
         "The engine failed: the misbehaving reader threw"},
        {"read before open", [&] {
             int end = 0;
             return session->createReader("TESTFMT", 1, *empty)->read(*f, end) != 0;
         },
         "The TESTFMT reader is not open"},
        {"writer refuses a feature", [&] {
             // The open must succeed before the write is tried, so a failure to open cannot pass
             // for a refused feature.
             IVKXSessionWriter* w = session->createWriter("SINK", *failFirst);
             return w->open("sink", *empty) == 0 && w->write(*f) != 0;
         },
         "The SINK writer refused a feature for `sink' (status 990010): Message 990010: 1"},
        {"writer without dataset", [&] { return session->createWriter("TESTFMT", *empty)->open("", *empty) != 0; },
         "The TESTFMT writer needs a dataset to write"},
        {"destination written by a run", [&] {
             // The lock object lives until the function returns, so the destination is still held
             // when the writer tries to open it.
             vkxengine::DestinationLock run;
             std::string error;
             IVKXSessionWriter* w = session->createWriter("TESTFMT", *empty);
             return run.lock(busy, error) && w->open(busy.c_str(), *empty) != 0;
         },
         "The destination `" + busy + "' is in use by another run: it is written by one run at a time"},
        {"writer cannot create its file", [&] {
             // The missing folder goes unnoticed by open and shows only at close, so both results
             // are tested.
             IVKXSessionWriter* w = session->createWriter("TESTFMT", *empty);
             return w->open((folder / "no/such/folder.tst").c_str(), *empty) == 0 && w->close() != 0;
         },
         "The TESTFMT writer could not open `" + (folder / "no/such/folder.tst").string() + "' (status 990003)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.fails());
        // Only the beginning is compared, as long as the expected text, so further explanation may
        // follow; a message that is too short still differs.
        EXPECT_EQ(std::string(session->lastErrorMessage()).substr(0, c.error.size()), c.error);
    }
    // The address really belongs to a string array, so the session must recognise what it made as
    // a feature and refuse with 1 rather than treat this as one.
    IVKXFeature* foreign = reinterpret_cast<IVKXFeature*>(empty);
    EXPECT_EQ(session->destroyFeature(&foreign), 1) << "an object the session did not make as a feature";
    session->destroyFeature(&f);
}

// A password given as a setting, or inside a connect string given as the dataset, shows in no error
// text and no log line, even where a message echoes the dataset.
TEST_F(SessionTest, SecretSettingsAndConnectStringPasswordsAreMasked)
{
    const std::string log = (folder / "session.log").string();
    ASSERT_EQ(session->logFile()->setFileName(log.c_str(), 0), 0);
    // In the password setting cases the dataset's path repeats the password, so an error that
    // names the dataset would reveal it unless it is masked there too.
    struct Case {
        const char* name;
        bool reader;
        const char* setting;
        std::string dataset;
        const char* secret;
    } cases[] = {
        {"reader password setting", true, "TESTFMT_PASSWORD Geheim-1", (folder / "Geheim-1.tst").string(), "Geheim-1"},
        {"reader connect string", true, "", "ann/Conn-Secret@gisdb", "Conn-Secret"},
        {"writer password setting", false, "TESTFMT_DB_PWD Pw-Zwei", "no-such-folder/Pw-Zwei.tst", "Pw-Zwei"},
        {"writer connect string", false, "", "no-such-user/Pw-Drei@svc", "Pw-Drei"},
    };
    IVKXStringArray* params = session->createStringArray();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IVKXStringArray* settings = session->createStringArray();
        if (*c.setting)
            settings->append(c.setting);
        if (c.reader) {
            IVKXSessionReader* reader = session->createReader("TESTFMT", 1, *settings);
            ASSERT_NE(reader, nullptr);
            EXPECT_NE(reader->open(c.dataset.c_str(), *params), 0);
            session->destroyReader(&reader);
        } else {
            IVKXSessionWriter* writer = session->createWriter("TESTFMT", *settings);
            ASSERT_NE(writer, nullptr);
            // The writer accepts the dataset and fails only at close, so the text examined below
            // comes from the close.
            ASSERT_EQ(writer->open(c.dataset.c_str(), *params), 0) << session->lastErrorMessage();
            EXPECT_NE(writer->close(), 0) << "no folder for the file";
            session->destroyWriter(&writer);
        }
        session->destroyStringArray(&settings);
        // Taken after the reader or writer is gone: destroying it must leave the session's last
        // error in place.
        const std::string error = session->lastErrorMessage();
        EXPECT_EQ(error.find(c.secret), std::string::npos) << error;
        // The secret's absence alone would also be met by an error that leaves the dataset out, so
        // the mask itself must be there.
        EXPECT_NE(error.find("********"), std::string::npos) << "the dataset is named, masked: " << error;
    }
    // A connect string that is also a path the writer can write.
    std::filesystem::create_directory(folder / "ann");
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The connect string is a relative path, so it names a file in the new folder ann only while
    // this is the current directory.
    std::filesystem::current_path(folder.path());
    IVKXSessionWriter* writer = session->createWriter("TESTFMT", *params);
    ASSERT_EQ(writer->open("ann/Pw-Vier@svc", *params), 0);
    EXPECT_EQ(writer->close(), 0) << session->lastErrorMessage();
    std::filesystem::current_path(cwd);
    session->destroyWriter(&writer);
    session->destroyStringArray(&params);
    // Read while the session is still alive, so the log lines must have reached the file by now.
    const std::string logged = fileText(log);
    EXPECT_NE(logged.find("********"), std::string::npos) << logged;
    for (const Case& c : cases)
        EXPECT_EQ(logged.find(c.secret), std::string::npos) << logged;
}

// The folder is left empty, so init finds no registry; the session object must still be usable
// enough to give its error.
TEST(SessionStartTest, InitFailsWithoutARegistry)
{
    const TestFolder folder;
    vkxengine::Session session(folder.path().string() + "/");
    EXPECT_NE(session.init(0), 0);
    EXPECT_NE(std::string(session.lastErrorMessage()).find("Unable to read the format registry"), std::string::npos);
    IVKXDialog* dialog = nullptr;
    // With the variable set, the dialog could be answered from a script, so it is removed to reach
    // the case without a window application.
    unsetenv("VKX_DIALOG_SCRIPT");
    EXPECT_NE(session.createDialog(&dialog), 0) << "no window application in this test";
    EXPECT_EQ(std::string(session.lastErrorMessage()), "The engine's dialogs need a window application");
}

TEST(SessionStartTest, ScriptedDialogAnswersInOrderAndRecordsThePresets)
{
    const TestFolder folder;
    std::ofstream(folder / "engineformats.db") << "TESTFMT|" << testPlugin() << "|TESTFMT|TESTFMT\n";
    const std::string script = (folder / "script").string();
    // Each line answers one prompt and its fields are separated by tabs, so the space and the @ in
    // the dataset, and the space in each setting, stay as they are.
    std::ofstream(script) << "accept\tTESTFMT\t/data/a b@c.tst\tTESTFMT_X 1\tTESTFMT_Y 2\ncancel\n";
    setenv("VKX_DIALOG_SCRIPT", script.c_str(), 1);
    vkxengine::Session session(folder.path().string() + "/");
    IVKXDialog* dialog = nullptr;
    ASSERT_EQ(session.createDialog(&dialog), 0) << session.lastErrorMessage();
    tvvkxString format, dataset;
    tvvkxStringArray settings;
    // The format and dataset asked with are only presets for the record; the answer arrives in the
    // three objects, and 1 means accepted.
    EXPECT_EQ(dialog->sourcePrompt("FMT", "ds", format, dataset, settings), 1);
    EXPECT_STREQ(format.c_str(), "TESTFMT");
    EXPECT_STREQ(dataset.c_str(), "/data/a b@c.tst");
    ASSERT_EQ(settings.entries(), 2);
    EXPECT_STREQ(settings.elementAt(1), "TESTFMT_Y 2");
    EXPECT_EQ(dialog->destinationPrompt("", "", format, dataset, settings), 0) << "cancel";
    // The script has two lines and both are used up, so a further prompt counts as cancelled.
    EXPECT_EQ(dialog->sourcePrompt("", "", format, dataset, settings), 0) << "past the script";
    dialog->about("Viewer");
    EXPECT_EQ(settings.entries(), 2) << "a cancelled prompt leaves its presets";
    // The first prompt is handed an empty array, so its line ends after the dataset. The later two
    // have empty names, hence the adjoining tabs, and carry the two settings accepted in the
    // first.
    EXPECT_EQ(fileText(script + ".asked"), "source\tFMT\tds\ndestination\t\t\tTESTFMT_X 1\tTESTFMT_Y 2\n"
                                           "source\t\t\tTESTFMT_X 1\tTESTFMT_Y 2\nabout\tViewer\n")
        << "the settings a prompt is handed are its presets";
    EXPECT_EQ(session.destroyDialog(&dialog), 0);
    unsetenv("VKX_DIALOG_SCRIPT");
}

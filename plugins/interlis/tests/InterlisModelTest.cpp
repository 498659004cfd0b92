/*
 * Checks how an InterlisModel fills its dictionary, either step by step through the ensure calls
 * or from model text that is opened and then parsed. The order of calls matters: a model element
 * needs a transfer first, and parse needs a text that was opened. Models read from files can share
 * one parsed dictionary, so the last tests compare dictionary addresses and element ids to tell a
 * shared parse from a new one. The tests on disk each work in a scratch folder of their own, and a
 * RecordingLog captures the messages that the tests look up by number or compare as text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>

#include "InterlisModel.h"
#include "tvvkxString.h"
#include "RecordingLog.h"

namespace fs = std::filesystem;

namespace {

fs::path scratchFolder(const char* name)
{
    // The name must differ from test to test, since two tests with one name would delete each
    // other's files.
    fs::path dir = fs::path(VKX_TEST_BINARY_DIR) / "tests" / "scratch" / "interlis_model" / name;
    // Clears what an earlier run left, so a file or folder found later was made by the current
    // run. The folder itself is not created again: a test that writes into it calls
    // create_directories first, and the folder test relies on it being absent.
    fs::remove_all(dir);
    return dir;
}

} // namespace

TEST(InterlisModelTest, ConstructionHoldsTheRootWithThePredefinedTypes)
{
    RecordingLog log;
    InterlisModel model(&log);
    const InterlisDictionary& dict = model.dictionary();
    EXPECT_EQ(model.rootId(), dict.rootId());
    EXPECT_EQ(model.currentId(), model.rootId());
    EXPECT_EQ(model.transferId(), NO_ID);
    EXPECT_EQ(model.modelName(), "Model");
    EXPECT_FALSE(model.modelFromFile());
    const InterlisElement* root = dict.element(model.rootId());
    // The ASSERT ends the test on a null root, which the lines below would otherwise dereference.
    ASSERT_NE(root, nullptr);
    // Both the number and the order of the predefined types are pinned here: a type inserted
    // before LINE_ARCS_STRAIGHTS shifts it from index 21 and fails the test.
    ASSERT_EQ(root->attributes().size(), 31u);
    EXPECT_EQ(root->attributes()[0].name(), "GLOBAL");
    EXPECT_EQ(root->attributes()[21].name(), "LINE_ARCS_STRAIGHTS");
    EXPECT_EQ(root->attributes()[21].kind(), KIND_LINE_ARCS);

    // One attribute object receives the result of each look-up in turn, so the checks after a
    // look-up hold only for the name last asked for.
    InterlisAttribute t;
    ASSERT_TRUE(dict.findAttribute(model.rootId(), "I32", t));
    EXPECT_EQ(t.range1().minimum, -2147483648.0);
    EXPECT_TRUE(t.hasRange1());
    ASSERT_TRUE(dict.findAttribute(model.rootId(), "VALIGNMENT", t));
    EXPECT_EQ(t.codeOf("Bottom"), 4);
    ASSERT_TRUE(dict.findAttribute(model.rootId(), "COORD3", t));
    EXPECT_TRUE(t.geometric());
    EXPECT_TRUE(log.entries.empty());
}

TEST(InterlisModelTest, EnsureBuildsTheTreeOnceAndFindsWhatIsThere)
{
    RecordingLog log;
    InterlisModel model(&log);
    EXPECT_FALSE(model.ensureModel("Model")) << "no transfer yet";
    ASSERT_NE(log.find(702020), nullptr);
    // The first parameter names the kind of element that could not be added, not the name "Model"
    // passed in.
    EXPECT_EQ(log.find(702020)->params, (std::vector<std::string>{"MODEL", "\n"}));

    ASSERT_TRUE(model.ensureTransfer("Transfer"));
    const std::int32_t transfer = model.transferId();
    EXPECT_TRUE(model.ensureTransfer("Other")) << "the name is not compared";
    EXPECT_EQ(model.transferId(), transfer);
    ASSERT_TRUE(model.ensureModel("Model"));
    // Unlike the transfer, the model is compared by name: asking for a second one under another
    // name is refused.
    EXPECT_FALSE(model.ensureModel("Another"));
    ASSERT_TRUE(model.ensureTopic("Base"));
    const std::int32_t topic = model.topicId();
    ASSERT_TRUE(model.ensureTable("Base", "Roads"));
    const std::int32_t table = model.tableId();
    // Adding a table moves the current element down to it, so the repeated ensureTopic below
    // starts from a table and must still find the topic already there.
    EXPECT_EQ(model.currentId(), table);
    ASSERT_TRUE(model.ensureTopic("Base"));
    EXPECT_EQ(model.topicId(), topic);
    ASSERT_TRUE(model.ensureTable("Base", "Roads"));
    EXPECT_EQ(model.tableId(), table);
    // The dictionary finds a table by topic and table name joined with an underscore, the same
    // form that splitTypeName takes apart.
    EXPECT_EQ(model.dictionary().idOf("Base_Roads"), table);
    EXPECT_EQ(model.dictionary().element(table)->baseName(), "TABLE");
}

TEST(InterlisModelTest, SplitTypeNamePrefersTheLongestTopicFollowedByAnUnderscore)
{
    RecordingLog log;
    InterlisModel model(&log);
    // A topic counts only when an underscore follows it: "Gebaeudeadressen_X" also begins with
    // "Gebaeude", but an "a" comes next there. The split falls after the topic and not at the last
    // underscore, so "Base_Roads_Geom" gives "Roads_Geom". With no matching topic the whole name
    // becomes the table under GeneratedTopic.
    struct Case {
        const char* typeName;
        const char* topic;
        const char* table;
    } cases[] = {
        {"Base_Roads", "Base", "Roads"},
        {"Gebaeudeadressen_X", "Gebaeudeadressen", "X"},
        {"Gebaeude_X", "Gebaeude", "X"},
        {"Base_Roads_Geom", "Base", "Roads_Geom"},
        {"BaseRoads", "GeneratedTopic", "BaseRoads"},
        {"Base_", "Base", ""},
        {"Other_Roads", "GeneratedTopic", "Other_Roads"},
    };
    // The marker values show whether the call wrote to its outputs at all.
    tvtString topic = "unchanged", table = "unchanged";
    model.splitTypeName("Base_Roads", topic, table);
    EXPECT_EQ(topic, "unchanged") << "without topic names the outputs stay";

    // The topic names come from a parsed model file.
    const std::string text = "TRANSFER T; MODEL M TOPIC Base = TABLE A = END A; END Base. "
                             "TOPIC Gebaeude = TABLE A = END A; END Gebaeude. "
                             "TOPIC Gebaeudeadressen = TABLE A = END A; END Gebaeudeadressen. END M. "
                             "FORMAT FREE; CODE BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT; TID = ANY; END.";
    model.openModelText(text.data(), text.size());
    ASSERT_TRUE(model.parse());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        // Both outputs still hold the previous case's result here, so the call has to set them
        // every time, even to an empty table name as for "Base_".
        model.splitTypeName(c.typeName, topic, table);
        EXPECT_STREQ(topic.c_str(), c.topic);
        EXPECT_STREQ(table.c_str(), c.table);
    }
}

TEST(InterlisModelTest, ReadDigitsIsBoundsChecked)
{
    // The number must be followed by another character, which is consumed too: "10,2)" gives 10
    // and consumes 3, two digits and the comma, while "10" alone fails. A leading zero does not
    // mean octal, so "017)" is 17. A sign without digits fails, as does 99999999999, which exceeds
    // 32 bits.
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
        int consumed;
    } cases[] = {
        {"10,2)", true, 10, 3}, {"-3)", true, -3, 3}, {"017)", true, 17, 4},
        {"10", false, 0, 0},    {"x)", false, 0, 0},  {"-)", false, 0, 0},
        {"", false, 0, 0},      {"99999999999)", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t value = 0;
        const char* end = readDigits(c.text, value);
        EXPECT_EQ(end != nullptr, c.ok);
        // On failure only the null result is checked; the value is left open.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(end - c.text, c.consumed);
        }
    }
    std::int32_t value = 0;
    EXPECT_EQ(readDigits(nullptr, value), nullptr);
}

TEST(InterlisModelTest, ReadModelFileWithoutAModelCreatesTheFoldersAndKeepsTheRootOnly)
{
    RecordingLog log;
    InterlisModel model(&log);
    const fs::path dir = scratchFolder("folders");
    const fs::path transfer = dir / "data" / "out" / "x.itf";
    // Takes the path of the transfer file, which does not exist here, and derives the model path
    // by changing .itf to .ili. A missing model file still counts as success, so modelFromFile is
    // what tells the two outcomes apart.
    ASSERT_TRUE(model.readModelFile(transfer.string().c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "data" / "out"));
    EXPECT_EQ(std::string(model.modelPath().c_str()), (dir / "data" / "out" / "x.ili").string());
    EXPECT_FALSE(model.modelFromFile());
    EXPECT_EQ(model.dictionary().childCount(model.rootId()), 0);
}

TEST(InterlisModelTest, ReadModelFileParsesTheModelBesideTheTransfer)
{
    RecordingLog log;
    InterlisModel model(&log);
    const fs::path dir = scratchFolder("beside");
    fs::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the model reads it.
    std::ofstream(dir / "x.ili") << "TRANSFER T;\r\nMODEL M\r\nTOPIC A =\r\nTABLE B =\r\nN: TEXT*5;\r\nNO IDENT\r\n"
                                    "END B;\r\nEND A.\r\nEND M.\r\nFORMAT FREE;\r\nCODE\r\nBLANK = DEFAULT, "
                                    "UNDEFINED = DEFAULT, CONTINUE = DEFAULT;\r\nTID = ANY;\r\nEND.\r\n";
    ASSERT_TRUE(model.readModelFile((dir / "x.itf").string().c_str()));
    EXPECT_TRUE(model.modelFromFile());
    EXPECT_NE(model.dictionary().idOf("A_B"), NO_ID);
}

TEST(InterlisModelTest, AModelFileThatCannotBeOpenedIsLogged)
{
    RecordingLog log;
    InterlisModel model(&log);
    const fs::path dir = scratchFolder("unreadable");
    fs::create_directories(dir / "x.ili");
    EXPECT_FALSE(model.openModelFile((dir / "missing.ili").string().c_str()));
    ASSERT_NE(log.find(702071), nullptr);
    EXPECT_EQ(log.find(702071)->params[1], "\n");
    // After a failed open there is no text to work on, so parse fails as well.
    EXPECT_FALSE(model.parse());
}

// Models of the process that read the same model text share one parse while one of them lives: the
// second logs what the first parse logged and holds the same dictionary; checking definitions against
// it changes nothing of it; once no model holds it, the text is parsed anew.
TEST(InterlisModelTest, ModelsOfOneModelTextShareOneParse)
{
    // Two paths with identical content show that sharing goes by the text and not by the file
    // name.
    const fs::path dir = scratchFolder("shared");
    fs::create_directories(dir / "copy");
    const char* text = "TRANSFER T;\r\nMODEL M\r\nTOPIC A =\r\nTABLE B =\r\nN: TEXT*5;\r\nNO IDENT\r\n"
                       "END B;\r\nEND A.\r\nEND M.\r\nFORMAT FREE;\r\nCODE\r\nBLANK = 0x5E, "
                       "UNDEFINED = DEFAULT, CONTINUE = DEFAULT;\r\nTID = I32;\r\nEND.\r\n";
    std::ofstream(dir / "x.ili") << text;
    std::ofstream(dir / "copy" / "y.ili") << text;
    RecordingLog firstLog;
    auto first = std::make_unique<InterlisModel>(&firstLog);
    ASSERT_TRUE(first->openModelFile((dir / "x.ili").string().c_str()) && first->parse());
    RecordingLog secondLog;
    InterlisModel second(&secondLog);
    ASSERT_TRUE(second.readModelFile((dir / "copy" / "y.itf").string().c_str()));
    EXPECT_EQ(&second.dictionary(), &first->dictionary());
    EXPECT_EQ(secondLog.text(), firstLog.text());
    // The model text gives BLANK as 0x5E, which is 94, the code of '^'.
    EXPECT_EQ(second.blankCode(), '^');
    EXPECT_TRUE(second.numericTids());
    EXPECT_EQ(second.modelName(), "M");
    // The path stays with each model although the dictionary is shared.
    EXPECT_EQ(std::string(second.modelPath().c_str()), (dir / "copy" / "y.ili").string());

    // Counted before generate, so that an element added to the shared dictionary would show.
    const int elements = first->dictionary().childCount(first->rootId());
    tvvkxStringArray words;
    // These words describe the table A_B as the model has it: char(5) matches N, a TEXT*5.
    for (const char* w : {"INTERLIS_DEF", "A_B", "interlis_type", "interlis_none", "N", "char(5)"})
        words.append(w);
    EXPECT_TRUE(second.generate(words));
    EXPECT_EQ(first->dictionary().childCount(first->rootId()), elements) << "the shared model is not changed";

    // Drops one of the two holders; from here the comparison has to use the second model's
    // dictionary, as the first pointer is null.
    first.reset();
    RecordingLog thirdLog;
    InterlisModel third(&thirdLog);
    ASSERT_TRUE(third.openModelFile((dir / "x.ili").string().c_str()) && third.parse());
    EXPECT_EQ(&third.dictionary(), &second.dictionary()) << "the second model still holds the parse";
    // A model text given in memory is never shared: its model may be built on.
    InterlisModel fromText(nullptr);
    fromText.openModelText(text, std::strlen(text));
    ASSERT_TRUE(fromText.parse());
    EXPECT_NE(&fromText.dictionary(), &second.dictionary());
}

TEST(InterlisModelTest, AModelTextNoModelHoldsAnyMoreIsParsedAnew)
{
    const fs::path dir = scratchFolder("anew");
    fs::create_directories(dir);
    std::ofstream(dir / "x.ili") << "TRANSFER T;\r\nMODEL M\r\nTOPIC A =\r\nTABLE B =\r\nN: TEXT*5;\r\n"
                                    "NO IDENT\r\nEND B;\r\nEND A.\r\nEND M.\r\nFORMAT FREE;\r\nCODE\r\n"
                                    "BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT;\r\nTID = ANY;\r\nEND.\r\n";
    // Kept outside the block so that the id outlives its model. An address would prove nothing
    // here, since a new dictionary may be allocated where the old one was.
    std::int32_t firstTable = NO_ID;
    {
        // The closing brace destroys this model, the only holder of the parse, before the same
        // file is opened again.
        InterlisModel model(nullptr);
        ASSERT_TRUE(model.openModelFile((dir / "x.ili").string().c_str()) && model.parse());
        firstTable = model.dictionary().idOf("A_B");
    }
    InterlisModel model(nullptr);
    ASSERT_TRUE(model.openModelFile((dir / "x.ili").string().c_str()) && model.parse());
    EXPECT_NE(model.dictionary().idOf("A_B"), firstTable) << "ids are never reused: a new parse";
}

/*
 * Feeds model text to the parser and compares the dictionary, the settings of the model and the
 * logged message numbers with what the text declares. Parsed does the groundwork: its constructor
 * opens and parses a text at once, and its lookups answer with an empty element when a name is
 * missing, so a test fails on a value and does not crash. Texts come from fixture files or are
 * built in place around one shared code section. Refusals are judged by their sequence of
 * messages, in which the order counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterlisModel.h"
#include "RecordingLog.h"

namespace {

const std::string fixtures = std::string(VKX_TEST_SOURCE_DIR) + "/tests/fixtures/";

// Follows the end of the model in the texts built here. A parse has to get through it to succeed,
// since a text that ends inside the code section is refused.
const std::string codeSection =
    "FORMAT FREE; CODE BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT; TID = ANY; END.";

// A whole model around the body of one topic A.
std::string topicModel(const std::string& topicBody)
{
    // Topic and END carry the same name A, as a parse requires, so a table B of the body is found
    // under the key A_B.
    return "TRANSFER T; MODEL M TOPIC A = " + topicBody + " END A. END M. " + codeSection;
}

struct Parsed {
    // Declared before the model, which is given its address: members are built in this order and
    // destroyed in reverse, so the log is there for the whole life of the model.
    RecordingLog log;
    InterlisModel model{&log};
    bool ok = false;

    explicit Parsed(const std::string& text)
    {
        // The model gets a pointer and a length here, so parsing is done while the caller's text,
        // which may be a temporary, still exists. The result is stored and not asserted, because
        // texts that must fail come through here too.
        model.openModelText(text.data(), text.size());
        ok = model.parse();
    }
    const InterlisDictionary& dict() const { return model.dictionary(); }
    const InterlisElement& table(const char* key) const
    {
        // Static because a reference to it is returned. A missing table then shows as a failed
        // comparison and not as a null pointer.
        static const InterlisElement none;
        const InterlisElement* e = dict().elementByName(key);
        return e != nullptr ? *e : none;
    }
    const InterlisElement& child(const char* key, const char* name) const
    {
        static const InterlisElement none;
        // A missing table gives NO_ID, which has no children, so the null check below covers a
        // wrong table as well as a wrong child name.
        const InterlisElement* e = dict().element(dict().childByName(dict().idOf(key), name));
        return e != nullptr ? *e : none;
    }
    std::vector<std::string> childNames(std::int32_t id) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < dict().childCount(id); ++i)
            names.emplace_back(dict().element(dict().childAt(id, i))->name().c_str());
        return names;
    }
    std::vector<int> numbers() const
    {
        // The numbers keep the order in which they were logged, so a test can compare the whole
        // course of a parse.
        std::vector<int> n;
        for (const auto& e : log.entries)
            n.push_back(e.number);
        return n;
    }
};

std::vector<std::string> enumNames(const InterlisAttribute& a)
{
    // Joins code and name into strings such as 0 Forest, in ascending code order, so one
    // comparison covers both.
    std::vector<std::string> names;
    for (const auto& [code, name] : a.enumeration())
        names.push_back(std::to_string(code) + " " + name.c_str());
    return names;
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty text. The parser refuses that, so a missing
    // fixture shows at the test's check of ok.
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        // A read of zero bytes ends the loop, at the end of the file and on an error alike. The
        // binary mode above keeps line ends as they are stored.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

} // namespace

TEST(InterlisModelParserTest, CadastreModelBuildsTheWholeTree)
{
    Parsed p(readFile(fixtures + "cadastre.ili"));
    ASSERT_TRUE(p.ok);
    const InterlisModel& m = p.model;
    EXPECT_EQ(m.modelName(), "Cadastre");
    // A finished parse leaves no transfer, topic or table current, so these ids cannot be used to
    // find the parsed tree; the walk below starts from rootId().
    EXPECT_EQ(m.transferId(), NO_ID);
    EXPECT_EQ(m.topicId(), NO_ID);
    EXPECT_EQ(m.tableId(), NO_ID);
    ASSERT_EQ(m.topicNames().size(), 2u);
    EXPECT_EQ(m.topicNames()[1], "Network");

    const std::int32_t transfer = p.dict().childAt(m.rootId(), 0);
    EXPECT_EQ(p.dict().element(transfer)->name(), "Fixture");
    InterlisAttribute coord;
    ASSERT_TRUE(p.dict().findAttribute(transfer, "LCoord", coord));
    EXPECT_EQ(coord.kind(), KIND_COORD2);
    EXPECT_EQ(coord.range1().minimum, 480000.0);
    EXPECT_EQ(coord.range2().maximum, 310000.0);
    // Decimals are counted apart from digits: 6 and 3 belong to a number such as 480000.000.
    EXPECT_EQ(coord.range1().digits, 6);
    EXPECT_EQ(coord.range1().decimals, 3);
    EXPECT_TRUE(coord.range1().real);
    EXPECT_FALSE(coord.hasRange3());

    // Tables in model order, each line table right after its owner.
    std::vector<std::string> walk;
    for (std::int32_t id = p.dict().firstTable(m.rootId()); id != NO_ID; id = p.dict().nextTable(id))
        walk.emplace_back(p.dict().element(id)->name().c_str());
    EXPECT_EQ(walk, (std::vector<std::string>{"Parcel", "Parcel_Geometry", "Building", "Building_Roof", "Road"}));

    const InterlisElement& parcel = p.table("Base_Parcel");
    EXPECT_FALSE(parcel.optional());
    EXPECT_EQ(p.childNames(parcel.id()), (std::vector<std::string>{"Number", "Area", "Use", "Position", "Geometry"}));
    ASSERT_EQ(parcel.identifierCount(), 1);
    EXPECT_EQ(parcel.identifier(0), std::vector<tvtString>{"Number"});
    EXPECT_EQ(p.child("Base_Parcel", "Number").range1().digits, 12);
    EXPECT_TRUE(p.child("Base_Parcel", "Area").optional());
    const InterlisElement& use = p.child("Base_Parcel", "Use");
    EXPECT_EQ(use.baseName(), "Kind");
    EXPECT_EQ(use.kind(), KIND_LIST);
    EXPECT_EQ(use.range1().digits, 5);
    // Nested values are flattened: Water and its River get no code themselves, and the leaves are
    // numbered in reading order with their path joined by hyphens. Water (Lake, River (Big,
    // Small)) takes the codes 1 to 3, so Rock gets 4.
    EXPECT_EQ(enumNames(use), (std::vector<std::string>{"0 Forest", "1 Water-Lake", "2 Water-River-Big",
                                                        "3 Water-River-Small", "4 Rock"}));
    const InterlisElement& area = p.child("Base_Parcel", "Geometry");
    EXPECT_EQ(area.kind(), KIND_AREA_ARCS);
    EXPECT_EQ(area.baseName(), "AREA_ARCS");
    EXPECT_EQ(area.accuracy(), 0.05);
    EXPECT_EQ(area.vertexKind(), KIND_COORD2);
    EXPECT_TRUE(area.geometric());
    EXPECT_EQ(area.range1().maximum, 850000.0);

    const InterlisElement& areaTable = p.table("Base_Parcel_Geometry");
    EXPECT_EQ(areaTable.kind(), KIND_AREATABLE);
    // The line table of an area holds the line and then its line attributes. That of a surface,
    // Building_Roof further down, has a reference to the owning table in front of them.
    EXPECT_EQ(p.childNames(areaTable.id()), (std::vector<std::string>{"Geometry", "Quality"}));
    EXPECT_EQ(p.child("Base_Parcel_Geometry", "Geometry").kind(), KIND_LINE_ARCS);
    EXPECT_EQ(enumNames(p.child("Base_Parcel_Geometry", "Quality")), (std::vector<std::string>{"0 exact", "1 approximate"}));

    const InterlisElement& building = p.table("Base_Building");
    EXPECT_TRUE(building.optional());
    EXPECT_EQ(building.identifierCount(), 0);
    const InterlisElement& nr = p.child("Base_Building", "Nr");
    EXPECT_EQ(nr.baseName(), "RANGE");
    EXPECT_EQ(nr.range1().digits, 4);
    const InterlisElement& owner = p.child("Base_Building", "Owner");
    EXPECT_EQ(owner.kind(), KIND_OID);
    EXPECT_EQ(owner.baseName(), "OID");
    // The target of a reference is held as a table name and not as an id, so whoever follows it
    // has to look the table up.
    EXPECT_EQ(owner.reference(), "Parcel");
    EXPECT_TRUE(owner.optional());
    EXPECT_EQ(p.child("Base_Building", "Roof").kind(), KIND_SURFACE_STRAIGHTS);
    EXPECT_EQ(p.child("Base_Building", "Built").range1().digits, 8);
    const InterlisElement& align = p.child("Base_Building", "Align");
    EXPECT_EQ(align.kind(), KIND_HALIGNMENT);
    ASSERT_EQ(align.enumeration().size(), 3u) << "the writer checks codes and names against the fixed values";
    EXPECT_EQ(align.codeOf("Right"), 2);
    EXPECT_EQ(p.childNames(p.dict().idOf("Base_Building_Roof")), (std::vector<std::string>{"Building", "Roof", "Material"}));
    EXPECT_EQ(p.child("Base_Building_Roof", "Building").kind(), KIND_OID);
    EXPECT_EQ(p.child("Base_Building_Roof", "Roof").kind(), KIND_LINE_STRAIGHTS);

    const InterlisElement& axis = p.child("Network_Road", "Axis");
    EXPECT_EQ(axis.kind(), KIND_LINE_ARCS);
    EXPECT_EQ(axis.vertexKind(), KIND_COORD3);
    EXPECT_EQ(axis.range3().minimum, -200.0);
    EXPECT_EQ(p.child("Network_Road", "Level").baseName(), "Height");
    EXPECT_EQ(p.child("Network_Road", "Slope").kind(), KIND_DEGREES);
    const InterlisElement& road = p.table("Network_Road");
    // Road has two identifiers, and the first is made of two attributes together, whose order is
    // kept.
    ASSERT_EQ(road.identifierCount(), 2);
    EXPECT_EQ(road.identifier(0), (std::vector<tvtString>{"Name", "Lanes"}));

    EXPECT_TRUE(m.formatFree());
    // 0x25 is the percent sign. The same character is expected from the output object and in
    // message 702060, so reading the code section also sets what the transfer output uses for
    // blanks.
    EXPECT_EQ(m.blankCode(), 0x25);
    EXPECT_EQ(m.undefinedCode(), '@');
    EXPECT_EQ(m.continueCode(), '~');
    EXPECT_FALSE(m.numericTids());
    EXPECT_EQ(p.model.output().blankCharacter(), '%');
    // The run 702082, 702083, 702083, 702082, 702083 is topic Base with two tables and topic
    // Network with one. The line tables Parcel_Geometry and Building_Roof give no message of their
    // own. The last three numbers belong to the codes for blank, undefined and continue.
    EXPECT_EQ(p.numbers(), (std::vector<int>{702080, 702081, 702082, 702083, 702083, 702082, 702083, 702060,
                                             702061, 702062}));
    EXPECT_EQ(p.log.find(702060)->params, std::vector<std::string>{"%"});
    EXPECT_EQ(p.log.find(702083)->params, (std::vector<std::string>{"Parcel", std::to_string(parcel.id())}));
}

TEST(InterlisModelParserTest, FixedFormatFontAndNumericTids)
{
    Parsed p(readFile(fixtures + "fixed.ili"));
    ASSERT_TRUE(p.ok);
    EXPECT_FALSE(p.model.formatFree());
    EXPECT_EQ(p.model.lineSize(), 80);
    EXPECT_EQ(p.model.tidSize(), 10);
    EXPECT_EQ(p.model.font(), "Helvetica");
    EXPECT_EQ(p.model.blankCode(), '_');
    EXPECT_EQ(p.model.continueCode(), '\\');
    EXPECT_TRUE(p.model.numericTids());
    // The log shows the continue code as the character itself, here a single backslash, and not as
    // a number.
    EXPECT_EQ(p.log.find(702062)->params, std::vector<std::string>{"\\"});
}

TEST(InterlisModelParserTest, TypesOfAttributesAndDomains)
{
    // One text covers types in both places: the domain section of the transfer, where L names V as
    // its vertex type, and the attributes of table B, some written out and some given by a domain
    // name.
    Parsed p("TRANSFER T; DOMAIN V = COORD2 0 0 10 20; L = POLYLINE WITH (STRAIGHTS) VERTEX V; "
             "Big = [0 .. 9999999999]; S = I32 -5 5; "
             "MODEL M TOPIC A = TABLE B = "
             "C: COORD2 0 0 10.5 10.5; H: COORD2 0x0 0 0x1F 9; R: RADIANS 0.0 6.283; G: GRADS 0 400; "
             "X: DIM2 0 1; K: L; Z: Big; E: //free text// TEXT*3; "
             "NO IDENT END B; END A. END M. " + codeSection);
    ASSERT_TRUE(p.ok);
    const std::int32_t transfer = p.dict().childAt(p.model.rootId(), 0);
    InterlisAttribute line;
    ASSERT_TRUE(p.dict().findAttribute(transfer, "L", line));
    EXPECT_EQ(line.kind(), KIND_LINE_STRAIGHTS);
    EXPECT_EQ(line.vertexKind(), KIND_COORD2) << "a named vertex domain is found in its own section";
    EXPECT_EQ(line.range2().maximum, 20.0);
    InterlisAttribute big;
    ASSERT_TRUE(p.dict().findAttribute(transfer, "Big", big));
    EXPECT_EQ(big.range1().maximum, 9999999999.0) << "bounds beyond 32 bits are kept";
    InterlisAttribute s;
    ASSERT_TRUE(p.dict().findAttribute(transfer, "S", s));
    // I32 -5 5 is stored as a DIM1 range, so there is no kind of its own for it to handle later.
    EXPECT_EQ(s.kind(), KIND_DIM1);
    EXPECT_EQ(s.name(), "S");

    // The first axis runs from 0 to 10.5, and one bound with a decimal point is enough to make the
    // range real. The reverse, a real minimum with an integer maximum, is refused in the table of
    // failures below.
    const InterlisElement& c = p.child("A_B", "C");
    EXPECT_TRUE(c.range1().real) << "an integer minimum and a real maximum";
    // The range is marked as hexadecimal while its bounds are kept as plain numbers: 0x1F is 16 +
    // 15 = 31.
    EXPECT_TRUE(p.child("A_B", "H").range1().hex);
    EXPECT_EQ(p.child("A_B", "H").range1().maximum, 31.0);
    EXPECT_EQ(p.child("A_B", "R").kind(), KIND_RADIANS);
    EXPECT_EQ(p.child("A_B", "G").kind(), KIND_GRADS);
    EXPECT_EQ(p.child("A_B", "X").kind(), KIND_DIM2);
    EXPECT_EQ(p.child("A_B", "K").kind(), KIND_LINE_STRAIGHTS);
    // An attribute typed by a domain takes over the domain's kind and keeps the domain's name as
    // its base name, so the origin of the type is not lost.
    EXPECT_EQ(p.child("A_B", "K").baseName(), "L");
    EXPECT_EQ(p.child("A_B", "Z").range1().digits, 11);
    EXPECT_EQ(p.child("A_B", "E").explanation(), "free text");
}

// Code lists of a few hundred thousand values exist (street names, municipality numbers): each value
// is checked against the ones before it without going through them all, so this parses at once.
TEST(InterlisModelParserTest, AnEnumerationOfManyValuesKeepsEveryValueAndItsCode)
{
    constexpr int count = 200000;
    std::string values;
    // Builds v0, v1, v2 and so on, so the number in a name is also the code that the value must
    // get.
    for (int i = 0; i < count; ++i)
        values += (i == 0 ? "v" : ", v") + std::to_string(i);
    Parsed p(topicModel("TABLE B = K: (" + values + "); NO IDENT END B;"));
    ASSERT_TRUE(p.ok);
    const InterlisAttribute& k = p.child("A_B", "K").base();
    EXPECT_EQ(k.enumeration().size(), std::size_t{count});
    EXPECT_EQ(k.codeOf("v123456"), 123456);
    ASSERT_NE(k.nameOf(count - 1), nullptr);
    EXPECT_EQ(*k.nameOf(count - 1), ("v" + std::to_string(count - 1)).c_str());

    // The repeated value lies close to the end of the list, so it is caught only when late values
    // are remembered like early ones. The message has to name it.
    Parsed repeated(topicModel("TABLE B = K: (" + values + ", v199998); NO IDENT END B;"));
    EXPECT_FALSE(repeated.ok);
    ASSERT_TRUE(repeated.log.has(702022));
    EXPECT_EQ(repeated.log.find(702022)->params.at(0), "v199998");
}

TEST(InterlisModelParserTest, TextBeforeTransferIsSkippedAndTablesMayRepeat)
{
    Parsed p("some words first\n" + topicModel("TABLE B = N: TEXT*1; NO IDENT END B; "
                                                 "TABLE B = N: TEXT*2; NO IDENT END B;"));
    ASSERT_TRUE(p.ok);
    const std::int32_t topic = p.dict().idOf("A");
    ASSERT_EQ(p.dict().childCount(topic), 2);
    EXPECT_EQ(p.dict().idOf("A_B"), p.dict().childAt(topic, 1)) << "the name index keeps the later table";
}

TEST(InterlisModelParserTest, RefusalsAndTheirMessages)
{
    // Refusals between MODEL and the full stop that ends the model close with 702028; those before
    // MODEL or in the code section do not. A table is reported with 702083 before its attributes
    // are read, so that number appears even where the body is refused. The 200 open brackets have
    // to end in an ordinary refusal and not use up the stack.
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> messages; // the messages after the ones of what was added
    } cases[] = {
        {"empty file", "", {702014}},
        {"no transfer name", "TRANSFER", {702018}},
        {"nothing after the transfer name", "TRANSFER T;", {702015}},
        {"repeated transfer domain", "TRANSFER T; DOMAIN D = TEXT*3; D = DATE; MODEL M", {702019}},
        {"end inside a domain section", "TRANSFER T; DOMAIN D = TEXT*3;", {702012}},
        {"no topic after the model domain", "TRANSFER T; MODEL M DOMAIN D = DATE; TABLE", {702081, 702016, 702028}},
        {"end inside a topic", "TRANSFER T; MODEL M TOPIC A = TABLE B = N: TEXT*3; NO IDENT END B;",
         {702081, 702082, 702083, 702012, 702028}},
        {"wrong name after a topic", "TRANSFER T; MODEL M TOPIC A = END B.", {702081, 702082, 702012, 702028}},
        {"wrong name after the model", "TRANSFER T; MODEL M TOPIC A = END A. END X.",
         {702081, 702082, 702012, 702028}},
        {"no full stop after the model", "TRANSFER T; MODEL M TOPIC A = END A. END M", {702081, 702082, 702021, 702028}},
        {"repeated enumeration value", topicModel("TABLE B = K: (Wald, Wasser (See, Fluss), Wald); END B;"),
         {702081, 702082, 702083, 702022, 702028}},
        {"unknown type name", topicModel("TABLE B = K: Unknown; END B;"), {702081, 702082, 702083, 702028}},
        {"integer maximum after a real minimum", topicModel("TABLE B = C: COORD2 0.0 0.0 10 10; END B;"),
         {702081, 702082, 702083, 702028}},
        {"repeated attribute", topicModel("TABLE B = N: DATE; N: DATE; END B;"), {702081, 702082, 702083, 702028}},
        {"attribute without a type", topicModel("TABLE B = N: ; END B;"), {702081, 702082, 702083, 702028}},
        {"line attributes of a polyline",
         topicModel("TABLE B = L: POLYLINE WITH (STRAIGHTS) VERTEX COORD2 0 0 1 1 LINEATTR = Q: DATE; END; END B;"),
         {702081, 702082, 702083, 702028}},
        {"wrong name after a table", topicModel("TABLE B = N: DATE; NO IDENT END C;"),
         {702081, 702082, 702083, 702028}},
        {"end inside the code section", "TRANSFER T; MODEL M TOPIC A = END A. END M. FORMAT FREE; CODE BLANK = 0x20,",
         {702081, 702082, 702060}},
        {"deeply nested enumeration", topicModel("TABLE B = K: " + std::string(200, '(') + "a; END B;"),
         {702081, 702082, 702083, 702028}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p(c.text);
        EXPECT_FALSE(p.ok);
        std::vector<int> numbers = p.numbers();
        // 702080 is the first message once the transfer was added. The lists above leave it out,
        // so it is taken off here when it is present.
        if (!numbers.empty() && numbers.front() == 702080)
            numbers.erase(numbers.begin());
        // Guards back() and pop_back() below, which are undefined on an empty vector.
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.back(), 702115) << "a failure names the line where reading stopped";
        // Checked just above for all cases alike, so the lists do not repeat it and it has to go
        // before the comparison.
        numbers.pop_back();
        EXPECT_EQ(numbers, c.messages);
    }
    Parsed unknown("TRANSFER T;\r\nMODEL M\r\n  TOPIC A =\n    TABLE B =\n      K: Unknown;\n    END B;\n");
    ASSERT_NE(unknown.log.find(702115), nullptr);
    EXPECT_EQ(unknown.log.find(702115)->params.at(0), "5");
}

TEST(InterlisModelParserTest, WhatWasAddedBeforeAFailureStays)
{
    // The text stops before END A, so the parse fails after the topic and the table were added.
    // Nothing is rolled back, and a caller has to look at the result of parse() before relying on
    // the dictionary.
    Parsed p("TRANSFER T; MODEL M TOPIC A = TABLE B = N: TEXT*3; NO IDENT END B;");
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.dict().idOf("A"), NO_ID);
    EXPECT_NE(p.dict().idOf("A_B"), NO_ID);
}

TEST(InterlisModelParserTest, DomainLineAttributesArePassedOverAndTopicDomainsFeedTables)
{
    // The line attribute Q is read past and gives no child, so table B ends up with G and N alone.
    // The END inside the domain closes LINEATTR and not the topic.
    Parsed p(topicModel("DOMAIN S = SURFACE WITH (STRAIGHTS) VERTEX COORD2 0 0 1 1 LINEATTR = Q: DATE; END; "
                        "Code = TEXT*4; "
                        "TABLE B = G: S; N: Code; NO IDENT END B;"));
    ASSERT_TRUE(p.ok);
    // S and Code are defined in the topic, one scope above the table, and their kind and length
    // must reach the attributes that name them.
    EXPECT_EQ(p.child("A_B", "G").kind(), KIND_SURFACE_STRAIGHTS);
    EXPECT_EQ(p.child("A_B", "N").range1().digits, 4);
    EXPECT_EQ(p.childNames(p.dict().idOf("A_B")), (std::vector<std::string>{"G", "N"}));
}

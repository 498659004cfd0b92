/*
 * Tests a viewer document from opening to closing: reading with its progress texts and extent,
 * failed opens, Save As, Reload, selection, the closing notice and what is drawn. A typical test
 * starts the application, scripts the answer to the next prompt, and then opens a dataset or runs
 * a command. It judges the result by what the fixture collected (message boxes, status texts,
 * prompts, log) and by the document's own state. The answer has to be in place before the step
 * that prompts. Message boxes accumulate, so a test clears them or counts on from the earlier
 * ones.
 */
#include "ViewerFixture.h"

#include "FeatureDrawing.h"
#include "FeatureView.h"
#include "RecordingDC.h"
#include "InfoDialog.h"
#include "Resource.h"
#include "mfc/Frame.h"

#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <QAction>
#include <QMdiArea>
#include <QSignalBlocker>

using namespace viewertest;

namespace {

// Feature i is a point at (i, -i), so 250 features span x from 0 to 249 and y from -249 to 0, the
// extent the opening test expects.
std::string manyPoints(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "FEATURE p\nGEOMETRY 1 2\nCOORD " + std::to_string(i) + " " + std::to_string(-i) + " 0\nEND\n";
    return text;
}

// Takes the document's first view, so the document must have one; the result is null if that view
// is of another class.
CFeatureView* viewOf(CVKXDocument* document)
{
    return dynamic_cast<CFeatureView*>(document->Views().front());
}

// Records what the document tells it when it closes, and whether the engine objects were still there.
class RecordingInfoDialog : public CInfoDialog {
public:
    void OnDocumentClosing(CVKXDocument* document) override
    {
        told.push_back(document);
        readerAlive.push_back(document->HasReader());
    }
    std::vector<CVKXDocument*> told;
    std::vector<bool> readerAlive;
};

// The reading's clock, in milliseconds, for as long as it lives.
class ProgressClock {
public:
    // SetProgressClock hands back the clock it replaces. It is a static of the document class, so
    // the new clock holds for whatever document reads next, until the destructor puts the former
    // one back.
    explicit ProgressClock(std::function<qint64()> clock) : previous_(CVKXDocument::SetProgressClock(std::move(clock))) {}
    ~ProgressClock() { CVKXDocument::SetProgressClock(previous_); }

private:
    CVKXDocument::ProgressClock previous_;
};

} // namespace

TEST_F(ViewerTest, OpeningReadsEveryFeatureOnceWithStatusTextsCountExtentAndTitle)
{
    const std::string big = (folder / "big.tst").string();
    std::ofstream(big) << manyPoints(250);
    ASSERT_TRUE(start(""));
    // Declared outside the block because the clock's lambda changes it by reference, so it must
    // outlive the clock.
    qint64 now = 0;
    CVKXDocument* doc = nullptr;
    {
        // A tenth of a second a feature.
        const ProgressClock clock([&] { return now += 100; });
        doc = viewDataset("accept\tTESTFMT\t" + big + "\n");
    }
    ASSERT_NE(doc, nullptr) << boxes.join("|").toStdString();
    ASSERT_GE(pane->texts.size(), 3);
    EXPECT_EQ(pane->texts.front(), "Opening TESTFMT dataset.    Please Wait...");
    EXPECT_EQ(pane->texts.back(), "Total TESTFMT features read: 250");
    const QString reading = "Reading TESTFMT Feature:  ";
    long shown = 0;
    // The first and last texts are the opening and the total, so what lies between them must be
    // progress. At 100 ms a feature, two features take 200 ms and three take 300, the first step
    // past 250 ms; hence counts at least 3 apart, the first one measured from 0.
    for (const QString& text : pane->texts.mid(1, pane->texts.size() - 2)) {
        ASSERT_TRUE(text.startsWith(reading)) << text.toStdString();
        const long count = text.mid(reading.size()).toLong();
        EXPECT_GE(count - shown, 3) << "a quarter of a second at least between two texts";
        shown = count;
    }
    // The least x, y and z stand at 0 to 2, the greatest x and y at 3 and 4.
    const double* e = doc->Extent();
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(e[1], -249);
    EXPECT_EQ(e[3], 249);
    EXPECT_EQ(e[4], 0);
    // NaN compares equal to nothing, itself included, so EXPECT_EQ could not test it; isnan
    // ignores the sign, which is why the sign bit is checked on its own.
    EXPECT_TRUE(std::isnan(e[2]) && std::signbit(e[2])) << "z stays undefined";
    EXPECT_EQ(doc->GetTitle().toStdString(), "TESTFMT - " + big);
    EXPECT_EQ(asked(), "source\t\t\n");
    EXPECT_EQ(frame()->LastSourceDataset().toStdString(), big);

    // The block has ended, so the former clock is back. Status text and extent must now be those
    // of the new document, with nothing left over from the 250 points.
    CVKXDocument* small = viewDataset("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(frame()->GetMessageText(), "Total TESTFMT features read: 4");
    EXPECT_EQ(small->Extent()[3], 40);
    EXPECT_EQ(small->Extent()[4], 10);
    EXPECT_EQ(viewDataset("cancel\n"), nullptr);
    EXPECT_EQ(documents().size(), 2u) << "a cancelled prompt leaves the others untouched";
}

// However many features a reading takes in a moment, it costs no paint of a progress text.
TEST_F(ViewerTest, AQuickReadingShowsNoProgressText)
{
    const std::string big = (folder / "big.tst").string();
    std::ofstream(big) << manyPoints(1000);
    ASSERT_TRUE(start(""));
    // A clock that stands at 0 lets no interval elapse, so however long the machine takes over the
    // 1000 features, only the opening text and the total may appear.
    const ProgressClock stopped([] { return qint64(0); });
    ASSERT_NE(viewDataset("accept\tTESTFMT\t" + big + "\n"), nullptr);
    EXPECT_EQ(pane->texts, (QStringList{"Opening TESTFMT dataset.    Please Wait...", "Total TESTFMT features read: 1000"}));
}

// The one feature has no coordinates: it counts as read but adds nothing to the extent, whose x
// and y sides must come out as 0. The z sides are not checked.
TEST_F(ViewerTest, DatasetWithoutLocatedFeaturesHasTheExtentZero)
{
    const std::string empty = (folder / "empty.tst").string();
    std::ofstream(empty) << "FEATURE note\nGEOMETRY 0 2\nEND\n";
    ASSERT_TRUE(start(""));
    CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + empty + "\n");
    ASSERT_NE(doc, nullptr);
    for (int side : {0, 1, 3, 4})
        EXPECT_EQ(doc->Extent()[side], 0);
    EXPECT_EQ(frame()->GetMessageText(), "Total TESTFMT features read: 1");
    EXPECT_EQ(doc->GetTitle().toStdString(), "TESTFMT - " + empty);
}

TEST_F(ViewerTest, OpenFailuresShowTheEngineTextAndDiscardTheDocument)
{
    const std::string broken = (folder / "broken.tst").string();
    std::ofstream(broken) << "FEATURE a\nCOORD x\nEND\n";
    const std::string missing = (folder / "missing.tst").string();
    // name labels the case in a failure report, answer is what the source prompt gets, and box is
    // how the message must begin.
    struct Case {
        const char* name;
        std::string answer;
        std::string box;
    } cases[] = {
        {"unknown format", "accept\tNOPE\t" + dataset + "\n", "The format `NOPE' is not in the engine's format registry"},
        {"format without reader", "accept\tSINK\tx\n", "The plug-in `" + testPlugin() + "' made no reader of type NOREADER"},
        {"missing dataset", "accept\tTESTFMT\t" + missing + "\n",
         "The TESTFMT reader could not open `" + missing + "', which does not exist (status 990001): Message 990001: " +
             missing},
        {"bad data", "accept\tTESTFMT\t" + broken + "\n",
         "The TESTFMT reader failed after 0 features of `" + broken + "' (status 990002)"},
    };
    ASSERT_TRUE(start(""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case must raise exactly one box, so those of the case before are dropped first.
        boxes.clear();
        EXPECT_EQ(viewDataset(c.answer), nullptr);
        ASSERT_EQ(boxes.size(), 1);
        // Compares only as many characters as the expected text has, so further reasons behind it
        // do not matter.
        EXPECT_EQ(boxes[0].toStdString().substr(0, c.box.size()), c.box);
        EXPECT_TRUE(documents().empty());
        EXPECT_EQ(frame()->GetMessageText(), "Ready") << "the status bar no longer tells of the open";
    }
}

// The lines of the log without their tags.
QStringList logLines(const QString& path)
{
    QStringList lines;
    // The tag is eight characters wide, as in "|WARN  |" or "|STATS |", so mid(8) leaves the bare
    // message.
    for (const QString& line : QString::fromStdString(fileText(path.toStdString())).split('\n', Qt::SkipEmptyParts))
        lines.append(line.mid(8));
    return lines;
}

// Whatever the format, the box tells why its reader gave up as the log does: what the plug-in said as
// it failed (a reader often tells the reason in a line before its last, general one), and that a
// dataset named is not there.
TEST_F(ViewerTest, AFailedOpenShowsTheReadersReasonAsTheLogHasIt)
{
    // The home folder gets the message texts by link and one more line in the format registry,
    // appended so that the formats already listed stay. Both are in place before the application
    // starts.
    std::filesystem::create_directory_symlink(VKX_TEST_BINARY_DIR "/share/vkx/messages", home + "messages");
    std::ofstream(home + "engineformats.db", std::ios::app)
        << "INTERLIS|" << VKX_TEST_BINARY_DIR << "/lib/alpplug.so|INTERLIS|INTERLIS|INTERLIS|INTERLIS|FILE|.itf .ili\n";
    const std::filesystem::path samples = VKX_TEST_BINARY_DIR "/share/vkx/samples";
    for (const char* name : {"plan.itf", "plan.ili", "plan.sqd"})
        std::filesystem::copy_file(samples / name, folder / name);
    const std::string plan = fileText(folder / "plan.itf");
    // The cut file ends right after its first ETAB, the end of a table in INTERLIS 1. The reader
    // can open it and gives up while reading, so its case expects "failed after" where the others
    // expect "could not open".
    std::ofstream(folder / "cut.itf") << plan.substr(0, plan.find("ETAB") + 4) << "\n";
    // The model file takes the base name of the transfer file, since that is where the reader
    // looks for it: the case of nosuch.itf expects the box to mention nosuch.ili.
    std::filesystem::copy_file(folder / "plan.ili", folder / "cut.ili");
    std::ofstream{folder / "empty.itf"};
    std::filesystem::copy_file(folder / "plan.ili", folder / "empty.ili");
    std::ofstream(folder / "damaged.sqd") << "this is\nno SICAD file\n";
    const auto at = [&](const char* name) { return (folder / name).string(); };
    struct Case {
        const char* name;
        std::string format, dataset, lead;
        std::vector<std::string> facts; // what the box must tell besides the log's lines
    } cases[] = {
        {"missing transfer file", "INTERLIS", at("nosuch.itf"), "could not open `" + at("nosuch.itf") + "'",
         {"which does not exist", at("nosuch.ili")}},
        {"empty transfer file", "INTERLIS", at("empty.itf"), "could not open `" + at("empty.itf") + "'", {}},
        {"another format's file", "INTERLIS", at("plan.sqd"), "could not open `" + at("plan.sqd") + "'",
         {at("plan.itf")}},
        {"transfer file cut short", "INTERLIS", at("cut.itf"), "failed after ", {}},
        {"missing SICAD file", "SICAD", at("nosuch.sqd"), "could not open `" + at("nosuch.sqd") + "'",
         {"which does not exist"}},
        {"no SICAD file", "SICAD", at("damaged.sqd"), "could not open `" + at("damaged.sqd") + "'",
         {"none of its lines is a record header"}},
    };
    ASSERT_TRUE(start(""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        EXPECT_EQ(viewDataset("accept\t" + c.format + "\t" + c.dataset + "\n"), nullptr);
        ASSERT_EQ(boxes.size(), 1);
        const QStringList box = boxes[0].split('\n');
        EXPECT_TRUE(box[0].startsWith(QString::fromStdString("The " + c.format + " reader " + c.lead)))
            << box[0].toStdString();
        // Splits the box into its reasons: from the first line what follows the status in
        // brackets, then the other lines whole. A first line ending in "(status 5): a" and a
        // second line "b" give the reasons a and b.
        const QString firstReason = box[0].mid(box[0].indexOf("): ") + 3);
        const QStringList reasons = QStringList{firstReason} + box.mid(1);
        const QStringList log = logLines(app->LogFilePath());
        // There is at least one reason, so this also makes sure that log.back() below has a line
        // to return.
        ASSERT_GE(log.size(), reasons.size());
        EXPECT_EQ(reasons.back(), log.back()) << "the plug-in's last line";
        // Only the last reason is tied to a place in the log, its end; the others may stand
        // anywhere in it.
        for (const QString& reason : reasons)
            EXPECT_TRUE(log.contains(reason)) << reason.toStdString() << " is not in the log";
        if (c.format == "INTERLIS") {
            EXPECT_GE(reasons.size(), 2) << "more than the reader's last, general line";
        }
        for (const std::string& fact : c.facts)
            EXPECT_TRUE(boxes[0].contains(QString::fromStdString(fact))) << fact;
    }
}

// The first answer fails with two directives, the second opens with one, the third cancels. So the
// three recorded prompts must offer nothing, then everything that was typed, then only the format
// and dataset.
TEST_F(ViewerTest, AFailedOpenKeepsTheTypedDirectivesForTheNextTry)
{
    ASSERT_TRUE(start(""));
    const std::string missing = (folder / "missing.tst").string();
    EXPECT_EQ(viewDataset("accept\tTESTFMT\t" + missing + "\tTESTFMT_A 1\tTESTFMT_B two\n"), nullptr);
    ASSERT_NE(viewDataset("accept\tTESTFMT\t" + dataset + "\tTESTFMT_A 1\n"), nullptr);
    // The prompt had offered two directives and the answer gave one, so one must remain and not
    // three.
    ASSERT_EQ(document()->Directives()->entries(), 1) << "the answer replaces what the prompt offered";
    EXPECT_STREQ(document()->Directives()->elementAt(0), "TESTFMT_A 1");
    EXPECT_EQ(viewDataset("cancel\n"), nullptr);
    EXPECT_EQ(asked(), "source\t\t\n"
                       "source\tTESTFMT\t" + missing + "\tTESTFMT_A 1\tTESTFMT_B two\n"
                       "source\tTESTFMT\t" + dataset + "\n")
        << "offered again after the failure, not after a source that opened";
}

TEST_F(ViewerTest, CommandsAreEnabledAsSoonAsADocumentIsOpen)
{
    ASSERT_TRUE(start(""));
    // Opening brings up the source prompt, so its answer has to be waiting.
    answers("accept\tTESTFMT\t" + dataset + "\n");
    {
        // Under a window manager the document window may be activated while the source prompt is
        // still up, before the dataset is open, and not again afterwards: no activation tells the
        // frame of the open document.
        const QSignalBlocker noActivation(frame()->MdiArea());
        ASSERT_NE(app->OpenDocumentFile(app->ProgramPath()), nullptr);
    }
    // The ids come from two namespaces; the casts give them the single type that a braced list in
    // a range-for needs.
    for (int id : {int(lookwin::ID_VIEW_SAVE_AS), int(lookwin::ID_VIEW_RELOAD), int(mfc::ID_FILE_CLOSE)}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(frame()->CommandAction(id)->isEnabled());
        EXPECT_TRUE(frame()->CommandAction(id)->isVisible());
    }
}

TEST_F(ViewerTest, SaveAsToAnotherFormatWritesWhatTheViewShowsAndReadsBack)
{
    ASSERT_TRUE(start(""));
    CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_NE(doc, nullptr);
    const std::string out = (folder / "copy.cpy").string();
    answers("accept\tCOPYFMT\t" + out + "\n");
    // What Save As writes depends on what lies in the view, so the view gets a definite size first
    // and is then fitted to the full extent. In the other order the fit would be made for another
    // size.
    viewOf(doc)->resize(400, 300);
    frame()->ExecuteCommand(lookwin::ID_VIEW_FULL_EXTENT);
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    EXPECT_EQ(boxes, QStringList()) << "a Save As that succeeds shows nothing";
    EXPECT_EQ(asked(), "source\t\t\ndestination\t\t\n") << "the destination prompt never presets";
    const std::string written = fileText(out);
    EXPECT_NE(written.find("FEATURE lot\n"), std::string::npos) << written;
    // Taken as a number the code would be written as 7; the two zeros show that the attribute is
    // still text.
    EXPECT_NE(written.find("TEXT code 007\n"), std::string::npos) << "the copied schema kept the text: " << written;
    EXPECT_EQ(written.find("FEATURE note"), std::string::npos) << "a feature without coordinates is in no view";

    boxes.clear();
    // Reads the output back through the format that wrote it. The source has 4 features and the
    // copy 3, because the note has no coordinates.
    CVKXDocument* copy = viewDataset("accept\tCOPYFMT\t" + out + "\n");
    ASSERT_NE(copy, nullptr) << boxes.join("|").toStdString();
    EXPECT_EQ(frame()->GetMessageText(), "Total COPYFMT features read: 3");
    EXPECT_EQ(copy->Extent()[3], 40);
}

// Save As writes the features in view: its log tells how many others were not written and why (the
// features without geometry by type), and shows no box for it.
TEST_F(ViewerTest, SaveAsTellsTheLogOfTheFeaturesItDidNotWrite)
{
    // The dataset's own 4 features include one note. Three more notes and a memo make 8: 3 with a
    // location, and 4 notes and 1 memo without geometry, which are the 5 in the statistics.
    const std::string mixed = (folder / "mixed.tst").string();
    std::ofstream(mixed) << kDataset << "FEATURE note\nGEOMETRY 0 2\nTEXT code 5\nEND\n"
                         << "FEATURE note\nGEOMETRY 0 2\nEND\nFEATURE note\nGEOMETRY 0 2\nEND\n"
                         << "FEATURE memo\nGEOMETRY 0 2\nTEXT code 6\nEND\n";
    ASSERT_TRUE(start(""));
    CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + mixed + "\n");
    ASSERT_NE(doc, nullptr);
    viewOf(doc)->resize(400, 300);
    frame()->ExecuteCommand(lookwin::ID_VIEW_FULL_EXTENT);
    answers("accept\tCOPYFMT\t" + (folder / "all.cpy").string() + "\n");
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    EXPECT_EQ(boxes, QStringList());
    std::string log = fileText(app->LogFilePath().toStdString());
    // One feature "is" and several "are" not written: the memo and the notes cover both forms of
    // the message.
    EXPECT_NE(log.find("|WARN  |1 feature of type `memo' of `" + mixed +
                       "' is not written: it has no geometry, and only the features in view are written\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("|WARN  |4 features of type `note' of `" + mixed +
                       "' are not written: they have no geometry, and only the features in view are written\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("|STATS |Features written: 3\n|STATS |Features not written, without geometry: 5\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("outside the view"), std::string::npos) << "the whole dataset was in view";

    // Zoomed to the lot: the spot and the road lie outside the view.
    std::vector<IVKXFeature*> found;
    // The small radius must catch the lot alone. The found feature belongs to the caller, who
    // destroys it through the session, and here it stays alive until it is no longer selected.
    doc->QueryClosest(40, 5, 0.5, found);
    ASSERT_EQ(found.size(), 1u);
    doc->SelectFeature(found[0]);
    viewOf(doc)->OnZoomToSelected();
    doc->DeselectFeature();
    app->Session()->destroyFeature(&found[0]);
    answers("accept\tCOPYFMT\t" + (folder / "lot.cpy").string() + "\n");
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    EXPECT_EQ(boxes, QStringList());
    log = fileText(app->LogFilePath().toStdString());
    // The same 8 features now split into 1 written, 5 without geometry and 2 outside the view. A
    // feature without geometry is counted as that only, not as outside the view too.
    EXPECT_NE(log.find("|STATS |Features written: 1\n|STATS |Features not written, without geometry: 5\n"
                       "|STATS |Features not written, outside the view: 2\n"),
              std::string::npos)
        << log;
    // Each type that lost features to the view is named, as those without geometry are.
    for (const char* type : {"spot", "road"})
        EXPECT_NE(log.find("|WARN  |1 feature of type `" + std::string(type) + "' of `" + mixed +
                           "' is not written: it lies outside the view, and only the features in view are written\n"),
                  std::string::npos)
            << type << "\n" << log;
    EXPECT_EQ(log.find("`lot' of `" + mixed + "' is not written"), std::string::npos) << "the lot was in view";
}

TEST_F(ViewerTest, SaveAsOntoTheViewedDatasetIsRefusedAndCancelChangesNothing)
{
    ASSERT_TRUE(start(""));
    CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_NE(doc, nullptr);
    // The format is typed in lower case and must still be matched with the reader's TESTFMT, the
    // spelling the box uses.
    answers("accept\ttestfmt\t" + dataset + "\n");
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].toStdString(),
              "The TESTFMT writer cannot write over `" + dataset + "': the session's TESTFMT reader is reading it");
    // The extra "." makes the path differ as a string while it names the same file, so a plain
    // comparison of the two texts would miss the match.
    answers("accept\tCOPYFMT\t" + (folder / "." / "in.tst").string() + "\n");
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    EXPECT_EQ(boxes.size(), 2) << "the same file under another format and spelling is refused too";
    answers("cancel\n");
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(doc->HasReader());
}

// A failing Save As shows one stop box with the engine's reason, and the log file what was written.
TEST_F(ViewerTest, SaveAsFailuresAreReportedOnceAndLeaveTheDocument)
{
    ASSERT_TRUE(start(""));
    CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_NE(doc, nullptr);
    // The directive has the SINK writer refuse the second feature, so the log must count 1 as
    // written.
    answers("accept\tSINK\tsink\tSINK_FAIL_AT 2\n");
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("The SINK writer refused a feature for `sink' (status 990010)")) << boxes[0].toStdString();
    EXPECT_NE(fileText(app->LogFilePath().toStdString()).find("|STATS |Features written: 1\n"), std::string::npos);
    answers("accept\tNOPE\tx\n");
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    EXPECT_EQ(boxes.last(), "The format `NOPE' is not in the engine's format registry");
    // The folders in this path do not exist, so the failure comes when the output is opened and
    // not at a feature.
    answers("accept\tCOPYFMT\t" + (folder / "no/such/folder.cpy").string() + "\n");
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    EXPECT_TRUE(boxes.last().startsWith("The COPYFMT writer could not open")) << boxes.last().toStdString();
    // Three failed commands, three stop boxes: a failure reported twice would make the list
    // longer.
    EXPECT_EQ(boxTypes, QList<unsigned>(3, mfc::MB_OK | mfc::MB_ICONSTOP));
    EXPECT_TRUE(doc->HasReader());
    EXPECT_EQ(doc->GetTitle().toStdString(), "TESTFMT - " + dataset);
}

// Past the user's file-size limit Save As fails as on a full disk: one stop box with the reason, the old
// file whole, and the viewer goes on (it is not ended by the limit's signal).
TEST_F(ViewerTest, SaveAsBeyondTheFileSizeLimitFailsAndTheViewerGoesOn)
{
    ASSERT_TRUE(start(""));
    CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_NE(doc, nullptr);
    const std::string out = (folder / "old.sqd").string();
    // An older file under the output's name; its three characters must survive the failed write.
    std::ofstream(out) << "old";
    answers("accept\tSICAD\t" + out + "\n");
    viewOf(doc)->resize(400, 300);
    frame()->ExecuteCommand(lookwin::ID_VIEW_FULL_EXTENT);
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit drops, to 16 bytes. The hard limit keeps its value, so the process may
    // raise the soft one again without privileges.
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    // The limit applies to the whole process, so it is lifted right after the command, before a
    // failed check can leave the test and before anything else writes a file.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    ASSERT_EQ(boxes.size(), 1);
    // A write past the limit raises SIGXFSZ, which ends a process by default. Where the signal is
    // ignored the write fails with EFBIG instead, and the box must contain the system's text for
    // that error.
    EXPECT_NE(boxes[0].toStdString().find(std::strerror(EFBIG)), std::string::npos) << boxes[0].toStdString();
    EXPECT_EQ(fileText(out), "old");
    EXPECT_TRUE(doc->HasReader());
}

TEST_F(ViewerTest, ReloadReadsAgainAndACancelledReloadChangesNothing)
{
    ASSERT_TRUE(start(""));
    CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_NE(doc, nullptr);
    // The dataset shrinks to a single point at (5, 6). After a reload the least and the greatest x
    // are therefore both 5, while a greatest x of 40 shows that the old reading still stands.
    std::ofstream(dataset, std::ios::trunc) << "FEATURE only\nGEOMETRY 1 2\nCOORD 5 6 0\nEND\n";
    sourceText = fileText(dataset);
    // The Reload dialog is answered from modalAnswer, so it is set before the command that opens
    // the dialog.
    modalAnswer = mfc::IDCANCEL;
    frame()->ExecuteCommand(lookwin::ID_VIEW_RELOAD);
    EXPECT_EQ(modals, QStringList{"ReloadDialog"});
    EXPECT_EQ(doc->Extent()[3], 40) << "cancelled";
    modalAnswer = mfc::IDOK;
    frame()->ExecuteCommand(lookwin::ID_VIEW_RELOAD);
    EXPECT_EQ(frame()->GetMessageText(), "Total TESTFMT features read: 1");
    EXPECT_EQ(doc->Extent()[0], 5);
    EXPECT_EQ(doc->Extent()[3], 5);
    EXPECT_EQ(doc->Extent()[4], 6);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ViewerTest, AfterAFailedReloadTheDocumentDoesNothing)
{
    ASSERT_TRUE(start(""));
    CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_NE(doc, nullptr);
    // With the file moved away the reload fails on opening, which leaves the document open but
    // without a reader.
    std::filesystem::rename(dataset, dataset + ".away");
    frame()->ExecuteCommand(lookwin::ID_VIEW_RELOAD);
    ASSERT_EQ(boxes.size(), 1) << boxes.join("|").toStdString();
    EXPECT_TRUE(boxes[0].startsWith("The TESTFMT reader could not open")) << boxes[0].toStdString();
    EXPECT_FALSE(doc->HasReader());
    // The file is back, so if the calls below do nothing, the reason is the lost reader and not a
    // missing dataset.
    std::filesystem::rename(dataset + ".away", dataset);

    frame()->UpdateCommandUI();
    EXPECT_FALSE(frame()->CommandAction(lookwin::ID_VIEW_SAVE_AS)->isEnabled());
    EXPECT_FALSE(frame()->CommandAction(lookwin::ID_VIEW_RELOAD)->isEnabled());
    const std::string before = asked();
    const QStringList modalsBefore = modals;
    // Called directly, past the disabled commands, to test that the document itself declines
    // without a reader and does not rely on the menu being greyed.
    doc->SaveAs(viewOf(doc));
    doc->Reload(viewOf(doc));
    std::vector<IVKXFeature*> found;
    doc->QueryClosest(0, 0, 100, found);
    EXPECT_TRUE(found.empty());
    // repaint() paints a visible view before it returns, where update() would only queue the
    // paint; a message raised by drawing would thus be counted below.
    viewOf(doc)->viewport()->repaint();
    EXPECT_EQ(asked(), before) << "no prompt";
    EXPECT_EQ(modals, modalsBefore) << "no Reload dialog";
    EXPECT_EQ(boxes.size(), 1) << "no further messages";
}

TEST_F(ViewerTest, InfoSupportFindsNearestAndSelectsOnlyLocatedFeatures)
{
    ASSERT_TRUE(start(""));
    CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_NE(doc, nullptr);
    std::vector<IVKXFeature*> found;
    // The road's box begins at x = 10, which is 4 from the query point in x, well inside the
    // radius of 6.5. Two features must be found, ordered by distance.
    doc->QueryClosest(6, 0, 6.5, found);
    ASSERT_EQ(found.size(), 2u);
    IVKXString* type = app->Session()->createString();
    found[0]->getFeatureType(*type);
    EXPECT_STREQ(type->c_str(), "road") << "nearest first";

    doc->SelectFeature(found[0]);
    CWorldBox box;
    // The result is 1 when the selection has coordinates and the box was filled, and 0 when there
    // is no box to give.
    EXPECT_EQ(doc->GetSelectedBox(box), 1);
    EXPECT_EQ(box.minX, 10);
    EXPECT_EQ(box.maxX, 20);
    EXPECT_TRUE(doc->Highlight());
    doc->DeselectFeature();
    EXPECT_EQ(doc->SelectedFeature(), nullptr);

    IVKXFeature* bare = app->Session()->createFeature();
    doc->SelectFeature(bare);
    EXPECT_EQ(doc->GetSelectedBox(box), 0) << "a feature without coordinates has no box";
    doc->DeselectFeature();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    app->Session()->destroyFeature(&bare);
    app->Session()->destroyString(&type);
    // The destroy calls take the address of the pointer, hence the loop variable is a reference to
    // the pointer in the vector.
    for (IVKXFeature*& feature : found)
        app->Session()->destroyFeature(&feature);
}

TEST_F(ViewerTest, InfoDialogHearsOfTheClosingWhileTheEngineObjectsExist)
{
    ASSERT_TRUE(start(""));
    CVKXDocument* first = viewDataset("accept\tTESTFMT\t" + dataset + "\n");
    // Both documents show the same dataset, so only the pointer can tell which of them was closed.
    CVKXDocument* second = viewDataset("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_TRUE(first && second);
    RecordingInfoDialog info;
    frame()->SetInfoDialog(&info);
    for (mfc::CMDIChildWnd* child : frame()->Children())
        if (child->GetView()->GetDocument() == first)
            child->close();
    EXPECT_EQ(info.told, std::vector<CVKXDocument*>{first});
    // The value was taken during the notice, so true means that the document still had its reader
    // when the dialog was told.
    EXPECT_EQ(info.readerAlive, std::vector<bool>{true});
    EXPECT_EQ(documents().size(), 1u);
    app->CloseAllDocuments();
    EXPECT_EQ(info.told.size(), 2u);
    // The dialog is a local of this test, so the frame has to give up its pointer before the
    // dialog goes out of scope.
    frame()->SetInfoDialog(nullptr);
}

namespace {

const std::string kPlan = VKX_TEST_BINARY_DIR "/share/vkx/samples/plan.sqd";

// The chains of device points a recording canvas was drawn, each from its move on.
std::vector<std::vector<QPointF>> drawnChains(const QStringList& calls)
{
    std::vector<std::vector<QPointF>> chains;
    // Pen, text and other calls are passed over and do not end a chain. A line before the first
    // move is ignored, since back() needs a chain to exist.
    for (const QString& call : calls) {
        const QStringList words = call.split(' ');
        if (words[0] == "move")
            chains.emplace_back();
        if ((words[0] == "move" || words[0] == "line") && !chains.empty())
            chains.back().emplace_back(words[1].toDouble(), words[2].toDouble());
    }
    return chains;
}

// The first chain of many points that all lie on the circle (a unit off for the whole device units).
std::vector<QPointF> chainOnCircle(const QStringList& calls, QPointF centre, double radius)
{
    for (const auto& chain : drawnChains(calls)) {
        // Centre and points are both cut to whole units, so a difference can be off by almost 1 in
        // x and in y, together up to about 1.42. The bound of 1.5 lies just above that.
        const bool onCircle = std::all_of(chain.begin(), chain.end(), [&](QPointF p) {
            return std::abs(std::hypot(p.x() - centre.x(), p.y() - centre.y()) - radius) < 1.5;
        });
        // A short chain may touch the circle by chance, so at least 8 points are required. If no
        // chain fits, the result is empty, which the callers check before they use front() or
        // back().
        if (chain.size() >= 8 && onCircle)
            return chain;
    }
    return {};
}

} // namespace

// A plan opened from the command line, its arc left unstroked, through the real session and SICAD
// plug-in: each text is drawn as its string at its point with its height and angle, each circle as
// the ellipse of its radius, the arc as the quarter circle from its start point to its end point.
TEST_F(ViewerTest, APlansTextsCirclesAndArcIsDrawnAtTheirPlace)
{
    // start() opens the plan, so the answer that carries the directive has to be waiting by then.
    answers("accept\tSICAD\t" + kPlan + "\tSICAD_STROKE_ARCS no\n");
    ASSERT_TRUE(start(QString::fromStdString("@SICAD@" + kPlan)));
    CVKXDocument* doc = document();
    ASSERT_NE(doc, nullptr) << boxes.join("|").toStdString();
    const double scale = 4;
    const double* extent = doc->Extent();
    // Works out where a ground point must land: x counts from the left edge of the extent, y from
    // its top edge downwards, both times the scale and truncated. At scale 4 a point 5 units right
    // of the left edge gets x = 20.
    const auto at = [&](double x, double y) {
        return QPointF(std::trunc(scale * (x - extent[0])), std::trunc(scale * (extent[4] - y)));
    };
    // The box covers the whole extent in x and y, so nothing of the plan is left out for lying
    // outside it.
    CWorldBox box;
    box.minX = extent[0];
    box.minY = extent[1];
    box.maxX = extent[3];
    box.maxY = extent[4];
    RecordingDC dc;
    ASSERT_EQ(doc->DrawFeatures(nullptr, dc, scale, box), 1) << doc->TakeDrawMessage().value_or("").toStdString();

    // The last column is the escapement, in tenths of a degree as in Windows GDI: 780 turns the
    // text by 78 degrees.
    const struct {
        const char* text;
        double x, y;
        int escapement;
    } texts[] = {{"Bahnhofstrasse", 600030, 200104, 0}, {"Kirchweg", 600104, 200140, 780}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        const QPointF p = at(t.x, t.y);
        // The whole recorded line is compared as text. That works although the canvas and arg()
        // format doubles with different precision, because the positions are whole numbers and
        // both write 120 as "120".
        EXPECT_TRUE(dc.calls.contains(QString("text %1 %2 '%3' -12 %4 %5")
                                          .arg(p.x())
                                          .arg(p.y())
                                          .arg(t.text)
                                          .arg(t.escapement)
                                          .arg(CFeatureDrawing::kFace)))
            << dc.calls.join("\n").toStdString();
    }
    // At scale 4 the radii 3 and 4 become 12 and 16 device units, so the circles must measure 24
    // and 32 across.
    for (const auto& [x, y, radius] : {std::tuple{600050.0, 200060.0, 3.0}, std::tuple{600150.0, 200060.0, 4.0}}) {
        SCOPED_TRACE(x);
        const std::vector<QPointF> circle = chainOnCircle(dc.calls, at(x, y), scale * radius);
        ASSERT_FALSE(circle.empty()) << "a circle of radius " << radius;
        // The width between the outermost points tells whether the chain reaches both sides; one
        // that stays on one side of the centre would be half as wide.
        const auto [left, right] = std::minmax_element(circle.begin(), circle.end(),
                                                       [](QPointF a, QPointF b) { return a.x() < b.x(); });
        EXPECT_NEAR(right->x() - left->x(), 2 * scale * radius, 2) << "the whole way round";
    }
    // The radius of 5 becomes 20 device units. Device y grows downwards, so north of the centre
    // means y - 20, and the quarter lies at greater x and smaller y.
    const QPointF centre = at(600095, 200090);
    const std::vector<QPointF> arc = chainOnCircle(dc.calls, centre, scale * 5);
    ASSERT_FALSE(arc.empty());
    EXPECT_NEAR(arc.front().x(), centre.x() + 20, 1.5) << "starts east of the centre";
    EXPECT_NEAR(arc.front().y(), centre.y(), 1.5);
    EXPECT_NEAR(arc.back().x(), centre.x(), 1.5) << "ends north of it";
    EXPECT_NEAR(arc.back().y(), centre.y() - 20, 1.5);
    // The two end points would also fit the remaining three quarters of the circle, drawn the long
    // way round; checking the points between them rules that out.
    for (QPointF p : arc)
        EXPECT_TRUE(p.x() >= centre.x() - 1 && p.y() <= centre.y() + 1) << "inside the quarter";
}

// A Save As of a plan with an arc (stroked, as the reader does by default) into a destination whose
// arc type holds points only: the log file tells what was dropped as a translation's log does, in
// WARN lines and in the statistics, by type; no box.
TEST_F(ViewerTest, SaveAsTellsTheLogWhatTheDestinationCouldNotTake)
{
    answers("accept\tSICAD\t" + kPlan + "\n");
    ASSERT_TRUE(start(QString::fromStdString("@SICAD@" + kPlan)));
    CVKXDocument* doc = document();
    ASSERT_NE(doc, nullptr) << boxes.join("|").toStdString();
    viewOf(doc)->resize(400, 300);
    frame()->ExecuteCommand(lookwin::ID_VIEW_FULL_EXTENT);
    const std::string out = (folder / "points.tst").string();
    answers("accept\tPOINTS\t" + out + "\tPOINTS_DEF BO TV_GEOMETRY TV_POINT\n");
    frame()->ExecuteCommand(lookwin::ID_VIEW_SAVE_AS);
    EXPECT_EQ(boxes, QStringList());
    const std::string log = fileText(app->LogFilePath().toStdString());
    EXPECT_NE(log.find("|WARN  |"), std::string::npos) << log;
    // The five lines are searched as one string, so they must follow one another in this order. BO
    // accounts for both losses, so its own lines repeat the totals of 1.
    EXPECT_NE(log.find("|STATS |Features written: 12\n"
                       "|STATS |Features that lost their geometry: 1\n"
                       "|STATS |Features that lost values: 1\n"
                       "|STATS |Features of type `BO' that lost their geometry: 1\n"
                       "|STATS |Features of type `BO' that lost values: 1\n"),
              std::string::npos)
        << log;
}

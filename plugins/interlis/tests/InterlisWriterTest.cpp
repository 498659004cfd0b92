// The writer's open, close and abort: the model copied beside the destination, and every way the
// files can fail to be written.
#include "WriterHarness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

namespace fs = std::filesystem;

using InterlisWriterTest = WriterTest;

// The mapping line for features made by road(): the type Base_Road and the attribute Name must
// stay the same in both. The disk-full test also compares a case's first line with this text to
// decide which feature to write.
const char* const kRoadLine = "INTERLIS_DEF Base_Road interlis_type interlis_polyline Name char(20)";

// No interlis_oid is set, so the writer numbers the object itself, which is why the first test
// looks for "OBJE 1 Main".
MemoryFeature road()
{
    MemoryFeature f = lineFeature("Base_Road", {{0, 0}, {5, 5}});
    f.setAttribute("Name", "Main");
    return f;
}

TEST_F(InterlisWriterTest, TheOriginalModelIsCopiedBesideTheDestinationAndUsed)
{
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before open reads it.
    std::ofstream(dir / "source.ili", std::ios::binary) << kModel;
    ASSERT_EQ(open({"INTERLIS_ORIGINAL_MODEL " + path("source.ili"), "INTERLIS_DATASET " + path("sub/out.itf"),
                    kRoadLine}),
              0);
    // Neither file may appear under its final name before close, so a run that ends early leaves
    // no half pair in sub.
    EXPECT_FALSE(exists("sub/out.ili")) << "the copy takes its name with the transfer file";
    EXPECT_FALSE(exists("sub/out.itf"));
    EXPECT_EQ(write(road()), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(text("sub/out.ili"), kModel);
    EXPECT_NE(text("sub/out.itf").find("TABL Road\r\nOBJE 1 Main \r\nSTPT 0.000 0.000 \r\n"), std::string::npos);

    // a model already beside the destination is neither replaced by the copy nor removed
    writer.reset();
    // The original now holds text that cannot be parsed as a model. That the open still succeeds
    // shows that the model already at sub/out.ili is the one read.
    std::ofstream(dir / "source.ili", std::ios::binary) << "not a model";
    ASSERT_EQ(open({"INTERLIS_ORIGINAL_MODEL " + path("source.ili"), "INTERLIS_DATASET " + path("sub/out.itf"),
                    kRoadLine}),
              0);
    writer->abort();
    // The model is checked only after both the abort and the destruction of the writer, since
    // either could remove files.
    writer.reset();
    EXPECT_EQ(text("sub/out.ili"), kModel);
}

// The pair is the one the reader takes: the transfer file as named, in whatever case, and the model
// beside it in the case of its extension first. A user's own model is used and kept in its spelling,
// never passed over for a generated one in another.
TEST_F(InterlisWriterTest, ThePairIsNamedAsTheReaderFindsIt)
{
    // An empty userModel means that no model is put in the folder beforehand. The last two names
    // are the files expected after close: the dataset PLAN.ILI, for example, must give PLAN.ITF
    // and PLAN.ILI.
    const struct {
        std::string name, dataset, userModel, transfer, model;
    } cases[] = {
        {"upper", "PLAN.ITF", "PLAN.ILI", "PLAN.ITF", "PLAN.ILI"},
        {"upper, only a lower model", "PLAN.ITF", "PLAN.ili", "PLAN.ITF", "PLAN.ili"},
        {"lower, only an upper model", "plan.itf", "plan.ILI", "plan.itf", "plan.ILI"},
        {"upper, model generated", "PLAN.ITF", "", "PLAN.ITF", "PLAN.ILI"},
        {"named by its model", "PLAN.ILI", "", "PLAN.ITF", "PLAN.ILI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writer.reset();
        // The distance of c from the start of the array is the case's index, giving pair0/ to
        // pair4/. This works only while c is a reference into cases; a copy would have an
        // unrelated address. Separate folders keep one case's model from being found by the next.
        const std::string folder = "pair" + std::to_string(&c - cases) + "/";
        fs::create_directories(path(folder));
        if (!c.userModel.empty())
            std::ofstream(path(folder + c.userModel), std::ios::binary) << kModel;
        ASSERT_EQ(open({"INTERLIS_DATASET " + path(folder + c.dataset), kRoadLine}), 0);
        EXPECT_EQ(write(road()), 0);
        ASSERT_EQ(writer->close(), 0);
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(path(folder)))
            files.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted, and min and max put the
        // expected pair in the same byte order. PLAN.ILI comes before PLAN.ITF, but PLAN.ITF
        // before PLAN.ili, as capitals sort first. Comparing the whole list also rules out a
        // second model in another spelling.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{std::min(c.transfer, c.model), std::max(c.transfer, c.model)}));
        if (!c.userModel.empty()) {
            EXPECT_EQ(text(folder + c.userModel), kModel) << "the user's model is kept as it was";
        }
        // The topic or table name tells which model was used: GeneratedTopic appears with a
        // generated one, while the user's model has a table Road.
        EXPECT_NE(text(folder + c.transfer).find(c.userModel.empty() ? "TOPI GeneratedTopic" : "TABL Road\r\n"), std::string::npos)
            << text(folder + c.transfer);
    }
}

TEST_F(InterlisWriterTest, AbortLeavesNoFiles)
{
    std::ofstream(dir / "source.ili", std::ios::binary) << kModel;
    ASSERT_EQ(open({"INTERLIS_ORIGINAL_MODEL " + path("source.ili"), kRoadLine}), 0);
    EXPECT_EQ(write(road()), 0);
    // Without this check the count of zero at the end would also hold for a writer that never made
    // temporary files.
    EXPECT_GT(temporaryFiles(), 0u);
    EXPECT_EQ(writer->abort(), 0);
    EXPECT_EQ(params(702001), "mid-stream|");
    EXPECT_FALSE(exists("out.ili"));
    EXPECT_FALSE(exists("out.itf"));
    // A close after an abort must fail and not publish what was written before it. The files are
    // looked for again after the reset, because destruction must not publish them either.
    EXPECT_EQ(writer->close(), InterlisWriter::kFailed);
    writer.reset();
    EXPECT_FALSE(exists("out.itf"));
    EXPECT_EQ(temporaryFiles(), 0u);
}

// A successful close puts the pair in place but keeps the temporary files; they go when the writer
// is destroyed, and the pair must outlive them.
TEST_F(InterlisWriterTest, TemporaryFilesGoWithTheWriter)
{
    ASSERT_EQ(open({"INTERLIS_DEF R interlis_type interlis_none"}), 0);
    EXPECT_EQ(write(lineFeature("R", {})), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_GT(temporaryFiles(), 0u);
    writer.reset();
    EXPECT_EQ(temporaryFiles(), 0u);
    EXPECT_TRUE(exists("out.ili"));
    EXPECT_TRUE(exists("out.itf"));
}

// A disk that refuses bytes at close (a file size limit stands in for a full disk) fails the close,
// names the file, and leaves the files that were there whole, with nothing beside them.
TEST_F(InterlisWriterTest, AFullDiskFailsTheCloseAndKeepsTheFilesThatWereThere)
{
    // out.itf stands without a model, so its case has to write a generated one; old.itf has its
    // model beside it, so there the transfer side is what fails.
    std::ofstream(dir / "out.itf", std::ios::binary) << "old transfer";
    std::ofstream(dir / "old.itf", std::ios::binary) << "old transfer";
    std::ofstream(dir / "old.ili", std::ios::binary) << kModel;
    const struct {
        const char* destination;
        std::vector<std::string> lines;
        const char* named;
    } cases[] = {
        {"out.itf", {"INTERLIS_DEF R interlis_type interlis_none"}, "out.ili"},
        {"old.itf", {kRoadLine}, ""}, // the table's own file refuses first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        std::vector<std::string> lines = c.lines;
        lines.push_back(std::string("INTERLIS_DATASET ") + path(c.destination));
        log.entries.clear();
        ASSERT_EQ(open(lines), 0);
        // The front line is a std::string, so this compares text and not pointers, and the feature
        // always fits the case's definition.
        EXPECT_EQ(write(c.lines.front() == kRoadLine ? road() : lineFeature("R", {})), 0);
        {
            // The limit lives only in this block, around the close. The open and the write before
            // it must succeed, so that the failure can come from nowhere else.
            FileSizeLimit full(10);
            EXPECT_EQ(writer->close(), InterlisWriter::kFailed);
        }
        // With an empty name, find("") returns 0 and this check always holds; that case rests on
        // the error text checked next.
        EXPECT_NE(params(702100).find(*c.named ? path(c.named) : ""), std::string::npos) << params(702100);
        EXPECT_NE(params(702100).find(std::strerror(EFBIG)), std::string::npos) << params(702100);
        EXPECT_EQ(log.find(702100)->level, VKX_LOG_FATAL) << "the reason is the failure's own line";
        writer.reset();
    }
    EXPECT_EQ(text("out.itf"), "old transfer");
    EXPECT_FALSE(exists("out.ili"));
    EXPECT_EQ(text("old.itf"), "old transfer");
    EXPECT_EQ(text("old.ili"), kModel);
    // The full listing catches leftovers under names the checks above would not think of, such as
    // a partly written copy.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"old.ili", "old.itf", "out.itf", "tmp"}));
}

// A device in a file's place keeps its place: the close fails and names it.
TEST_F(InterlisWriterTest, ADeviceInPlaceOfAFileIsNeverReplaced)
{
    // On Linux, /dev/full accepts being opened but fails writes with "no space left". Renaming a
    // finished file over the link would hide that failure and replace the link, hence the symlink
    // check below.
    fs::create_symlink("/dev/full", dir / "out.itf");
    ASSERT_EQ(open({"INTERLIS_DEF R interlis_type interlis_none"}), 0);
    EXPECT_EQ(write(lineFeature("R", {})), 0);
    EXPECT_EQ(writer->close(), InterlisWriter::kFailed);
    EXPECT_NE(params(702100).find(path("out.itf")), std::string::npos) << params(702100);
    EXPECT_FALSE(exists("out.ili"));
    EXPECT_TRUE(fs::is_symlink(dir / "out.itf"));

    writer.reset();
    log.entries.clear();
    fs::remove(dir / "out.itf");
    ASSERT_EQ(open({"INTERLIS_DEF R interlis_type interlis_none", "INTERLIS_DATASET " + path("full.itf")}), 0);
    // The link is made after the open, because a full.ili present earlier would be taken as the
    // user's model and read. Now the model is the file that fails, and the transfer file must be
    // withheld with it.
    fs::create_symlink("/dev/full", dir / "full.ili");
    EXPECT_EQ(writer->close(), InterlisWriter::kFailed);
    EXPECT_NE(params(702100).find(path("full.ili")), std::string::npos) << params(702100);
    EXPECT_FALSE(exists("full.itf"));
    EXPECT_TRUE(fs::is_symlink(dir / "full.ili"));
}

TEST_F(InterlisWriterTest, AnUnwritableDestinationFolderFailsTheOpen)
{
    // a folder that is a file cannot hold anything, whoever runs the test
    std::ofstream(dir / "plain") << "x";
    EXPECT_EQ(open({"INTERLIS_DATASET " + path("plain/out.itf"), "INTERLIS_DEF R interlis_type interlis_none"}),
              InterlisWriter::kFailed);
    EXPECT_NE(params(702100).find(path("plain")), std::string::npos) << params(702100);
    // Root is not held back by permission bits, so the locked folder proves something only for
    // other users.
    if (geteuid() != 0) {
        fs::create_directories(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(open({"INTERLIS_DATASET " + path("locked/out.itf"), "INTERLIS_DEF R interlis_type interlis_none"}),
                  InterlisWriter::kFailed);
        fs::permissions(dir / "locked", fs::perms::owner_all);
    }
}

TEST_F(InterlisWriterTest, AModelBesideTheDestinationThatCannotBeReadFailsTheOpen)
{
    std::ofstream(dir / "out.ili", std::ios::binary) << "TRANSFER broken; MODEL";
    EXPECT_EQ(open({kRoadLine}), InterlisWriter::kFailed);
    EXPECT_EQ(params(702106), path("out.ili") + "|\n|");
    EXPECT_EQ(text("out.ili"), "TRANSFER broken; MODEL");

    fs::remove(dir / "out.ili");
    // A directory under the model's name exists but cannot be read as a file. The log is cleared
    // before the second open so that the first failure's entry cannot satisfy the last check.
    fs::create_directories(dir / "out.ili");
    log.entries.clear();
    EXPECT_EQ(open({kRoadLine}), InterlisWriter::kFailed);
    EXPECT_TRUE(logged(702106));
}

TEST_F(InterlisWriterTest, OpenNeedsADestinationAndAReadableOriginalModel)
{
    // The writer is set up by hand here so that the mapping has no INTERLIS_DATASET line. The
    // mapping is passed as a raw pointer and therefore stays owned by the fixture.
    mapping = mappingOf({"INTERLIS_DEF R interlis_type interlis_none"});
    InterlisWriter::writerSet() = {&log, mapping.get(), nullptr};
    writer = std::make_unique<InterlisWriter>("INTERLIS", "INTERLIS");
    // This local hides the fixture's params function, so the checks below have to call it through
    // this.
    tvvkxStringArray params;
    EXPECT_EQ(writer->open("ignored", params), InterlisWriter::kFailed);
    EXPECT_EQ(this->params(702107), "INTERLIS|\n|");

    EXPECT_EQ(open({"INTERLIS_ORIGINAL_MODEL " + path("missing.ili"), kRoadLine}), InterlisWriter::kFailed);
    EXPECT_NE(this->params(702105).find("missing.ili"), std::string::npos);
    EXPECT_FALSE(exists("out.ili"));

    // A FIFO would block the run for good, a device never end: both are refused, named, at once.
    ASSERT_EQ(::mkfifo(path("fifo.ili").c_str(), 0600), 0);
    // Both paths are std::string so that the braced list has one element type.
    for (const auto& [original, what] : {std::pair{path("fifo.ili"), "it is a FIFO"},
                                         std::pair{std::string("/dev/zero"), "it is a character device"}}) {
        SCOPED_TRACE(original);
        log.entries.clear();
        EXPECT_EQ(open({"INTERLIS_ORIGINAL_MODEL " + original, kRoadLine}), InterlisWriter::kFailed);
        EXPECT_EQ(this->params(702105), original + "|" + path("out.ili") + "|" + what + "|\n|");
        ASSERT_TRUE(log.find(702105));
        EXPECT_EQ(log.find(702105)->level, VKX_LOG_FATAL);
        EXPECT_FALSE(exists("out.ili"));
    }
}

// Six folder names of 60 letters and a slash make 366 characters, past the 300 asserted, while
// each single name stays short enough for common file systems. No feature is written, yet both
// files must appear.
TEST_F(InterlisWriterTest, LongPathsAreTakenWhole)
{
    std::string folder;
    for (int i = 0; i < 6; ++i)
        folder += std::string(60, char('a' + i)) + "/";
    ASSERT_GT(folder.size(), 300u);
    ASSERT_EQ(open({"INTERLIS_DATASET " + path(folder + "out.itf"), "INTERLIS_DEF R interlis_type interlis_none"}), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_TRUE(exists(folder + "out.itf"));
    EXPECT_TRUE(exists(folder + "out.ili"));
}

TEST_F(InterlisWriterTest, AMappingFileWithoutDefinitionsGivesAReasonAtClose)
{
    // With no definitions and no model beside the destination there is nothing to build a model
    // from. The open still succeeds; the failure and its reason come at close, and neither file is
    // left.
    ASSERT_EQ(open({}), 0);
    EXPECT_EQ(writer->close(), InterlisWriter::kFailed);
    EXPECT_EQ(params(702104), "TRANSFER|\n|");
    EXPECT_FALSE(exists("out.ili"));
    EXPECT_FALSE(exists("out.itf"));
}

} // namespace

/*
 * Checks the text writers: how values are formatted, how the array writer keeps its text usable
 * while it grows, and how the file writer appends and reports failures. Writes go into a buffer
 * first, so the file tests close or flush a writer before they judge what arrived. Settings such
 * as decimals and exponent affect only later writes.
 */
#include "tvuWriter.h"

#include "CommaLocale.h"
#include "tvTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

TEST(tvuWriterTest, ValuesAreWrittenAsTextWhateverTheLocale)
{
    CommaLocale comma;
    tvuArrayWriter writer;
    writer.write(-12);
    writer.write(' ');
    writer.write(7u);
    writer.write(' ');
    writer.write(1.5);
    writer.write(' ');
    writer.writeCoordinate(tvtCoordinate(1, 2.25));
    writer.write(' ');
    writer.writeCoordinate(tvtCoordinate(1, 2, 3));
    // Zero does not mean no decimals: the 1.5 that follows comes out as 1.500000, while the
    // initial setting gave 1.500.
    writer.setDecimals(0);
    writer.write(' ');
    writer.write(1.5);
    writer.setDecimals(2);
    writer.setExponent(true);
    writer.write(' ');
    writer.write(1234.5);
    // An empty writeLine just ends the current line with CR LF.
    writer.writeLine("");
    writer.writeLine(tvtString("end"));
    writer.write(static_cast<const char*>(nullptr));
    comma.restore();
    EXPECT_STREQ(writer.text(), "-12 7 1.500 1.000 2.250 1.000 2.000 3.000 1.500000 1.23e+03\r\nend\r\n");
    EXPECT_FALSE(writer.hasError());
}

TEST(tvuWriterTest, ArrayWriterTextIsTerminatedBeforeClose)
{
    tvuArrayWriter writer;
    const std::string first(3000, 'x');
    writer.write(first.c_str());
    EXPECT_EQ(writer.position(), 3000);
    ASSERT_NE(writer.text(), nullptr);
    EXPECT_EQ(std::strlen(writer.text()), 3000u) << "no read past the written text";
    EXPECT_EQ(writer.blockSize(), 4096);

    // Writing goes on where the text ended, over the terminator that text() relied on, so 3000 + 2
    // characters form one string.
    writer.write("yz");
    EXPECT_EQ(std::strlen(writer.text()), 3002u);

    const std::string big(200000, 'b');
    writer.write(big.c_str(), static_cast<std::int32_t>(big.size()));
    EXPECT_EQ(std::strlen(writer.text()), 203002u);
    // The block needs room for 203002 characters and the terminator.
    EXPECT_GE(writer.blockSize(), 203003);

    EXPECT_TRUE(writer.close());
    EXPECT_EQ(writer.position(), 203003) << "close writes one 0 byte";
    EXPECT_FALSE(writer.write('x'));
    EXPECT_EQ(writer.error(), tvsFileClosed);
    EXPECT_EQ(std::strlen(writer.text()), 203002u);
}

TEST(tvuWriterTest, FileWriterAppendsToAnExistingFile)
{
    TestFolder folder;
    const std::filesystem::path path = folder / "out.txt";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the writer opens it.
    std::ofstream(path) << "before\n";
    {
        // No close is called here: leaving the scope has to bring the buffered line into the file.
        tvuFileWriter writer(path.c_str());
        ASSERT_FALSE(writer.hasError());
        writer.writeLine("first");
    }
    tvuFileWriter writer;
    ASSERT_TRUE(writer.open(path.c_str()));
    writer.write("second");
    // The position counts what was written since open, not the text already in the file.
    EXPECT_EQ(writer.position(), 6);
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(fileText(path), "before\nfirst\r\nsecond");

    const std::filesystem::path fresh = folder / "new.txt";
    ASSERT_TRUE(writer.open(fresh.c_str()));
    const std::string big(100000, 'q');
    writer.write(big.c_str());
    writer.close();
    EXPECT_EQ(fileText(fresh), big) << "written through more than one flush";
}

TEST(tvuWriterTest, FileWriterFailuresAreReported)
{
    TestFolder folder;
    tvuFileWriter missing;
    EXPECT_FALSE(missing.open((folder / "no/such/folder.txt").c_str()));
    EXPECT_EQ(missing.error(), tvsIOError);
    EXPECT_STREQ(missing.errorText().c_str(), "Can't open file");
    EXPECT_FALSE(missing.write("dropped")) << "a writer that did not open takes nothing";

    tvuFileWriter full;
    // On Linux this device opens normally but refuses written data for lack of space, so the error
    // appears only at the flush and not at the write.
    ASSERT_TRUE(full.open("/dev/full"));
    full.write("some text");
    EXPECT_FALSE(full.flush());
    EXPECT_EQ(full.error(), tvsIOError);
    EXPECT_EQ(full.position(), 9) << "the bytes stay in the buffer";
}

} // namespace

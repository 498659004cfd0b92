#pragma once
// The library's text tokenizer over one file: the buffer is filled from the file piece by piece, and
// seek moves to any offset of the file, backwards as well. Status codes: 51 a negative offset, 60 a
// read or positioning failure, 61 a file that could not be opened (with the text "File does not
// exist : " and the name), 65 closed, 66 end of the file.

#include <cstdint>
#include <string>
#include <string_view>

#include "tvuReader.h"

class tvuFileReader : public tvuReader {
public:
    tvuFileReader() = default;
    explicit tvuFileReader(const char* fileName) { open(fileName); }
    ~tvuFileReader() override;

    bool open(const char* fileName);
    bool fill() override;
    bool seek(std::int64_t offset) override;
    // Always true.
    bool close() override;

    // The characters up to the next line end (LF, CR LF or a lone CR), which is consumed. False when no
    // line is left or the file could not be read (then the status says which).
    bool readTextLine(std::string& line);
    // The same without copying where it can: the view points into the buffer (or into scratch when
    // the line crosses the buffer's end) and stays valid until the next read.
    bool readTextLine(std::string_view& line, std::string& scratch);
    // Whether the line read last ended in a line end: the last line of a file may stop without one.
    bool lastLineEnded() const { return lineEnded_; }
    // Whether any part of the file read so far held a NUL byte: only then need lines be looked at for
    // one.
    bool heldNul() const { return heldNul_; }
    // Whether any part of the file read so far held a byte above ASCII: only then need lines be
    // looked at for UTF-8 or ISO 8859-1.
    bool heldHigh() const { return heldHigh_; }

private:
    int fd_ = -1;
    bool heldNul_ = false;
    bool heldHigh_ = false;
    bool lineEnded_ = true;
};

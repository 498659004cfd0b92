#pragma once
// Buffered text writers: the base cuts values into text, tvuArrayWriter keeps the text in a growing
// memory block, tvuFileWriter appends it to a file. Lines end with CR LF. Nothing throws: error() holds
// 0 or a message code (60 I/O error, 65 written after close, 50 out of memory) and errorText() a text
// with it. A flush that fails drops what did not fit.

#include <cstdint>
#include <memory>

#include "tvtCoordinate.h"
#include "tvtString.h"
#include "tvuStream.h"

class tvuWriter {
public:
    static constexpr std::int32_t defaultBufferSize = 61440;

    tvuWriter();
    tvuWriter(const tvuWriter&) = delete;
    tvuWriter& operator=(const tvuWriter&) = delete;

    virtual ~tvuWriter() = default;
    virtual bool flush() = 0;
    virtual bool close() = 0;

    // Doubles are written with this many decimals (3 at first); decimals <= 0 give six.
    void setDecimals(int decimals) { decimals_ = decimals; }
    // Doubles in exponent notation.
    void setExponent(bool exponent) { exponent_ = exponent; }
    int decimals() const { return decimals_; }

    bool hasError() const { return error_ != tvsGood; }
    int error() const { return error_; }
    const tvtString& errorText() const { return errorText_; }
    bool isClosed() const { return closed_; }
    std::int64_t position() const { return total_ + fill_; }

    // Into the buffer, flushed whenever it is full. A null C string writes nothing. On a closed
    // writer: error 65 and nothing written.
    bool write(char c);
    bool write(const char* text);
    bool write(const tvtString& text);
    bool write(const void* bytes, std::int32_t n);
    bool write(int n);
    bool write(unsigned n);
    bool write(double value);
    // x, a blank, y and, when the coordinate has z, a blank and z.
    bool writeCoordinate(const tvtCoordinate& coordinate);
    bool writeLine(const char* text);
    bool writeLine(const tvtString& text);

protected:
    // Counts and error back to 0: what opening a writer starts from.
    void resetCounts();
    void setError(int code, const char* text = nullptr);

    bool closed_ = true;
    bool exponent_ = false;
    int decimals_ = 3;
    std::unique_ptr<char[]> buffer_;
    std::int32_t bufferSize_ = defaultBufferSize;
    std::int32_t fill_ = 0;    // bytes waiting in the buffer
    std::int64_t total_ = 0;   // bytes handed on before
    int error_ = tvsGood;
    tvtString errorText_;
};

// Text in a memory block that starts at 2048 bytes and grows. The block is NUL-terminated after every
// flush (the terminator is not counted), so text() may be taken before close().
class tvuArrayWriter : public tvuWriter {
public:
    static constexpr std::int64_t initialBlockSize = 2048;

    tvuArrayWriter();
    ~tvuArrayWriter() override;

    bool flush() override;
    // Writes one 0 byte, flushes and closes.
    bool close() override;

    // Flushes; the text written so far.
    const char* text();
    std::int64_t blockSize() const { return blockSize_; }

private:
    bool grow(std::int64_t needed);

    std::unique_ptr<char[]> block_;
    std::int64_t blockSize_ = 0;
};

// Text appended to a file; a missing file is created. Others may read the file meanwhile.
class tvuFileWriter : public tvuWriter {
public:
    tvuFileWriter() = default;
    explicit tvuFileWriter(const char* name);
    ~tvuFileWriter() override;

    // Closes an open file first. Failure: error 60 with the text "Can't open file".
    bool open(const char* name);
    // Writes to a copy of a descriptor the caller opened (a staged file's); the copy is closed with
    // the writer. Failure as for open.
    bool attach(int descriptor);
    // On failure: error 60, and the buffer keeps its bytes.
    bool flush() override;
    bool close() override;

private:
    int fd_ = -1;
};

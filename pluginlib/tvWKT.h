#pragma once
// The text form of shapes, coordinates and boxes (after well-known text): a keyword followed by
// parenthesised coordinate lists, "EMPTY" for an empty geometry. tvWKTContext writes it to the
// library's text writers or to a standard output stream and reads it from the library's text readers or
// from a standard input stream; the stream operators below wrap it, and one more operator reads a word
// into a tvtString (the transfer reader's words).
//
// Keywords: GEOMETRYCOLLECTION 17, POINT 32, MULTIPOINT 33, LINESTRING 52, MULTILINESTRING 53,
// CIRCULARARC 56 (start, middle, end), CIRCLE 68 (centre, radius), POLYGON 80, MULTIPOLYGON 81. A ring
// (64) is written as a polygon of one ring, a ring set (65) as a multipolygon of such polygons. Numbers
// carry the shape's precision as decimals (six for a precision of 0 or less) and never depend on the
// process locale. A multipoint is read in either form, "(1 2, 3 4)" as written or "((1 2), (3 4))".
//
// Operations on the library's readers and writers leave a code and a message in the context on failure:
// 81 "Invalid WKT format", 150 "Type mismatch", 150 "Unhandled type " with a type name or keyword, or
// "TV_Error " with the reader's state or the refusing shape's lastMessage. The standard-stream operations
// leave none; their result alone tells. Bodies nested deeper than the OBR record's limit (64) are refused
// with 81, so that no text can exhaust the stack.

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "tvtCoordinate.h"
#include "tvtShape.h"
#include "tvtString.h"

class tvuReader;
class tvuWriter;

class tvWKTContext {
public:
    // Library writer. writeShape of type 0 writes nothing and succeeds.
    bool writeShape(tvuWriter& writer, const tvtShape& shape);
    // Switches the writer to fixed notation with the shape's precision, which stays set afterwards.
    bool writeBody(tvuWriter& writer, const tvtShape& shape);
    // "POINT (", the coordinate, ") ".
    bool writePoint(tvuWriter& writer, const tvtCoordinate& c);
    // "EMPTY", or "(" min ", " max ")".
    bool writeBox(tvuWriter& writer, const tvtBoundingBox& box);
    // "MULTIPOINT ", the box, " ".
    bool writeBoxAsMultipoint(tvuWriter& writer, const tvtBoundingBox& box);

    // Standard output stream: the same text; the stream's format flags are restored after each body.
    // True whatever the stream's state.
    bool writeShape(std::ostream& out, const tvtShape& shape);
    bool writeBody(std::ostream& out, const tvtShape& shape);
    bool writePoint(std::ostream& out, const tvtCoordinate& c);
    bool writeBox(std::ostream& out, const tvtBoundingBox& box);
    bool writeBoxAsMultipoint(std::ostream& out, const tvtBoundingBox& box);
    // x, blank, y.
    bool writeXY(std::ostream& out, const tvtCoordinate& c);
    // x, blank, y, blank, and z, or "0" for a coordinate without z.
    bool writeXYZ(std::ostream& out, const tvtCoordinate& c);
    // x, blank, y, and blank and z only when the coordinate has z.
    bool writeCoordinate(std::ostream& out, const tvtCoordinate& c);
    bool writeBox2D(std::ostream& out, const tvtBoundingBox& box);
    bool writeBoxXYZ(std::ostream& out, const tvtBoundingBox& box);

    // Library reader. readShape makes the shapes tvCreateShape makes (not the typed collections); the
    // caller owns the result, null on failure.
    std::unique_ptr<tvtShape> readShape(tvuReader& reader);
    // The keyword must name the shape's type.
    bool readInto(tvuReader& reader, tvtShape& shape);
    bool readBody(tvuReader& reader, tvtShape& shape);
    // "POINT (x y)".
    bool readPoint(tvuReader& reader, tvtCoordinate& c);
    // "MULTIPOINT (x y, x y)".
    bool readBox(tvuReader& reader, tvtBoundingBox& box);

    // Standard input stream: the same grammar, characters taken one at a time so that the stream stands
    // right behind what was read. readShape makes the typed collections too.
    std::unique_ptr<tvtShape> readShape(std::istream& in);
    bool readInto(std::istream& in, tvtShape& shape);
    bool readBody(std::istream& in, tvtShape& shape);
    bool readCoordinate(std::istream& in, tvtCoordinate& c);
    bool readPoint(std::istream& in, tvtCoordinate& c);
    bool readBox(std::istream& in, tvtBoundingBox& box);

    int code() const { return code_; }
    const tvtString& message() const { return message_; }

private:
    template <typename Sink> bool writeShapeTo(Sink& sink, const tvtShape& shape);
    template <typename Sink> bool writeBodyTo(Sink& sink, const tvtShape& shape);
    template <typename Sink> void writeItems(Sink& sink, const tvtShape& shape);
    template <typename Sink> void writeBoxTo(Sink& sink, const tvtBoundingBox& box);

    using CoordinateForm = bool (tvWKTContext::*)(std::ostream&, const tvtCoordinate&);
    bool writeBoxWith(std::ostream& out, const tvtBoundingBox& box, CoordinateForm form);

    std::unique_ptr<tvtShape> readShape(tvuReader& reader, bool withCollections);
    bool nextItem(tvuReader& reader, bool& more);
    bool readPointBody(tvuReader& reader, tvtShape& shape);
    bool readElements(tvuReader& reader, tvtShape& shape);
    bool readMembers(tvuReader& reader, tvtShape& shape);
    bool readArc(tvuReader& reader, tvtShape& shape);
    bool readCircle(tvuReader& reader, tvtShape& shape);
    bool readLine(tvuReader& reader, tvtShape& shape);
    bool expect(tvuReader& reader, char c);
    bool fail(int code, const char* message, const char* argument = nullptr);
    bool readerFailed(tvuReader& reader);
    bool refused(const tvtShape& shape);
    // Runs a library-reader operation over a standard stream, leaving no message.
    template <typename Read> auto overStream(std::istream& in, Read read);

    tvtCoordinate scratch_;
    int code_ = 0;
    tvtString message_;
    // Set while a standard stream is read: its readShape makes the typed collections too.
    bool withCollections_ = false;
    // Bodies open around the one being read; deeper than the OBR reader's limit is refused (81).
    int depth_ = 0;
};

// Wraps a boolean for the stream operator below: the built-in bool output cannot be replaced.
struct tvBoolean {
    bool value;
};

// The type's name (tvTypeName).
std::ostream& operator<<(std::ostream& out, tvType type);
// "TV_TRUE" or "TV_FALSE".
std::ostream& operator<<(std::ostream& out, tvBoolean value);
std::ostream& operator<<(std::ostream& out, const tvtShape& shape);
// "POINT (x y) " with three decimals.
std::ostream& operator<<(std::ostream& out, const tvtCoordinate& c);
// "MULTIPOINT (x y, x y) " with three decimals.
std::ostream& operator<<(std::ostream& out, const tvtBoundingBox& box);
// A failed read sets the stream's failbit.
std::istream& operator>>(std::istream& in, tvtCoordinate& c);
std::istream& operator>>(std::istream& in, tvtBoundingBox& box);
std::istream& operator>>(std::istream& in, tvtShape& shape);
std::unique_ptr<tvtShape> tvReadShape(std::istream& in);

// One word: blanks, tabs and line ends are skipped, then characters are taken up to the end of the data
// or a blank, tab, line end, ",", "(", ")", "[" or "]", which stays in the stream; one of the last five
// standing first is a word of its own. At the end of the data the word is empty.
std::istream& tvReadWord(std::istream& in, tvtString& word);
std::istream& operator>>(std::istream& in, tvtString& word);

/*
 * Converts shapes, points and boxes to well-known text and back, for the library's own writer and
 * reader and for standard streams. Writing is done once, in templates over a sink: writeShapeTo
 * puts the keyword, writeBodyTo the parentheses or EMPTY, writeItems the content, calling back
 * into the first two for nested shapes. Reading is recursive descent over a tvuReader: the body
 * readers start behind "(" and take the matching ")" themselves. The stream overloads wrap the
 * stream in a StreamReader and run the same code. A context carries the nesting depth, a scratch
 * coordinate and the last failure, so one context serves one read at a time.
 */
#include "tvWKT.h"

#include <istream>
#include <ostream>

#include "tvNumbers.h"
#include "tvShapeBuilder.h"
#include "tvcCollection.h"
#include "tvcComplex.h"
#include "tvfOBR.h"
#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"
#include "tvuReader.h"
#include "tvuWriter.h"

namespace {

// The first code marks text that breaks the grammar, the second a keyword or shape of the wrong
// kind; fail stores them as the context's code.
constexpr int codeInvalidFormat = 81;
constexpr int codeTypeMismatch = 150;
constexpr const char* invalidFormat = "Invalid WKT format";
constexpr const char* typeMismatch = "Type mismatch";
constexpr const char* unhandledType = "Unhandled type ";
// Decimals of a body whose shape has a precision of 0 or less.
constexpr int defaultDecimals = 6;

// Each word ends in a space because the body follows directly. Null means that the type has no
// word of its own; writeShapeTo deals with null shapes and single rings before it asks.
const char* keyword(std::int32_t type)
{
    switch (type) {
    case tvTypeGeometryCollection:
        return "GEOMETRYCOLLECTION ";
    case tvTypePoint:
        return "POINT ";
    case tvTypePointCollection:
        return "MULTIPOINT ";
    case tvTypeLineString:
        return "LINESTRING ";
    case tvTypeLineStringCollection:
        return "MULTILINESTRING ";
    case tvTypeCircularArc:
        return "CIRCULARARC ";
    // A ring set shares the word of a polygon collection, since writeItems writes each of its
    // rings as a polygon with one ring. The text does not tell the two apart.
    case tvTypeRingSet:
    case tvTypePolygonCollection:
        return "MULTIPOLYGON ";
    case tvTypeCircle:
        return "CIRCLE ";
    case tvTypePolygon:
        return "POLYGON ";
    default:
        return nullptr;
    }
}

// Members, vertices or rings, for the kinds whose body lists them; -1 for the others.
std::int64_t itemCount(const tvtShape& shape)
{
    if (const auto* complex = dynamic_cast<const tvcComplex*>(&shape))
        return complex->numMembers();
    if (const auto* line = dynamic_cast<const tvtPolyline*>(&shape))
        return line->numPoints();
    if (const auto* polygon = dynamic_cast<const tvtPolygon*>(&shape))
        return polygon->numRings();
    if (const auto* points = dynamic_cast<const tvcPoint*>(&shape))
        return points->numMembers();
    if (const auto* lines = dynamic_cast<const tvcPolyline*>(&shape))
        return lines->numMembers();
    if (const auto* rings = dynamic_cast<const tvcRing*>(&shape))
        return rings->numMembers();
    if (const auto* polygons = dynamic_cast<const tvcPolygon*>(&shape))
        return polygons->numMembers();
    return -1;
}

// A shape that lists its items is bare at a count of 0 even if isEmpty says otherwise, which keeps
// "()" out of the text. Points, arcs and circles count -1, so for them isEmpty alone decides.
bool isBare(const tvtShape& shape)
{
    return shape.isEmpty() || itemCount(shape) == 0;
}

// The library writer: numbers as the writer formats them; the decimals of a body stay set.
struct WriterSink {
    // True makes writeShapeTo fail on a type without a keyword before anything is written; with
    // false, as in StreamSink, the body goes out without a word.
    static constexpr bool namesUnhandledTypes = true;
    tvuWriter& writer;

    void text(const char* t) { writer.write(t); }
    void number(double v) { writer.write(v); }
    void coordinate(const tvtCoordinate& c) { writer.writeCoordinate(c); }
    bool ok() const { return !writer.hasError(); }

    struct Body {
        // Nothing is restored afterwards. Nested bodies still come out right, because a shape
        // whose items are bodies writes no numbers of its own: each number follows the settings of
        // the innermost body opened.
        Body(WriterSink& sink, int decimals)
        {
            sink.writer.setExponent(false);
            sink.writer.setDecimals(decimals);
        }
    };
};

// A standard stream: fixed notation with the body's decimals while the body lasts. Numbers are
// formatted by the library, so the stream's locale never shows in them.
struct StreamSink {
    static constexpr bool namesUnhandledTypes = false;
    std::ostream& out;
    int decimals = -1; // outside a body: the stream's own formatting

    void text(const char* t) { out << t; }
    void number(double v)
    {
        // Outside a body, as for boxes and lone coordinates, the number goes through the stream's
        // own operator, so the caller's precision, flags and locale apply there.
        if (decimals < 0)
            out << v;
        else
            out << tvFormatDouble(v, decimals).c_str();
    }
    void coordinate(const tvtCoordinate& c)
    {
        number(c.x());
        out << ' ';
        number(c.y());
        if (c.hasZ()) {
            out << ' ';
            number(c.z());
        }
    }
    // The stream's state is not looked at, so the writes to a stream report success whatever
    // happened; a caller who needs to know asks the stream.
    bool ok() const { return true; }

    struct Body {
        // The old flags, precision and decimals are saved before the new ones are set, so bodies
        // nest: a member with 3 decimals inside a collection with 6 gives the 6 back when it ends.
        Body(StreamSink& s, int d) : sink(s), flags(s.out.flags()), precision(s.out.precision()), before(s.decimals)
        {
            sink.out.setf(std::ios::fixed, std::ios::floatfield);
            sink.out.precision(d);
            sink.decimals = d;
        }
        ~Body()
        {
            sink.out.flags(flags);
            sink.out.precision(precision);
            sink.decimals = before;
        }
        StreamSink& sink;
        std::ios::fmtflags flags;
        std::streamsize precision;
        int before;
    };
};

// The standard stream read a character at a time, so that the stream stands right behind what was
// read; a character looked at but not taken goes back into the stream.
class StreamReader : public tvuReader {
public:
    explicit StreamReader(std::istream& in) : in_(in)
    {
        closed_ = false;
        resetPosition();
    }
    ~StreamReader() override
    {
        // At most one character is pending here: one that was peeked at but not taken. The end and
        // fail bits are cleared first because putback does nothing on a failed stream; a bad bit
        // stays.
        if (offset_ < count_) {
            in_.clear(in_.rdstate() & ~(std::ios::eofbit | std::ios::failbit));
            in_.putback(buffer_[offset_]);
        }
    }
    bool fill() override
    {
        // The position moves on by what the buffer held, so this comes before the count is zeroed.
        // After the end of the data the count is 0, and further calls leave the position alone.
        start_ += count_;
        count_ = 0;
        offset_ = 0;
        // At the end of the data get sets the stream's fail bit as well as its end bit; overStream
        // takes the fail bit away again when the read succeeded.
        const int c = in_.get();
        if (c == std::char_traits<char>::eof()) {
            state_ = tvsEndOfFile;
            return false;
        }
        buffer_[0] = static_cast<char>(c);
        count_ = 1;
        state_ = tvsGood;
        return true;
    }
    // Only the reader is marked closed; the stream belongs to the caller and stays open.
    bool close() override
    {
        closed_ = true;
        return true;
    }

private:
    std::istream& in_;
};

// Every shape a keyword names, the typed collections included.
std::unique_ptr<tvtShape> makeShape(std::int32_t type, bool withCollections)
{
    // The typed collection is tried first and the plain shape is the fallback, so a type without a
    // collection class still gets its shape. Null when neither maker knows the type.
    std::unique_ptr<tvtShape> collection = withCollections ? tvCreateCollection(type) : nullptr;
    return collection != nullptr ? std::move(collection) : tvCreateShape(type);
}

// Counts a body open for as long as it is read.
struct Nesting {
    // The destructor takes the level back on every way out of readBody, failures included, so a
    // failed read does not use up depth for the next read with the same context.
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    int& depth;
};

// Operators report a failed read the standard way.
void settle(std::istream& in, bool ok)
{
    if (!ok)
        in.setstate(std::ios::failbit);
}

// Takes an int so that the result of peek can be passed as it is. Only these four characters
// separate words; a form feed or vertical tab is part of a word.
bool isWordSeparator(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isWordDelimiter(int c)
{
    return c == ',' || c == '(' || c == ')' || c == '[' || c == ']';
}

} // namespace

// --- writing ---------------------------------------------------------------------------------------

template <typename Sink> bool tvWKTContext::writeShapeTo(Sink& sink, const tvtShape& shape)
{
    const std::int32_t type = shape.type();
    // A null shape writes nothing at all and counts as written.
    if (type == tvTypeNull)
        return true;
    // A single ring has no keyword and is written as a polygon around it: the outer parentheses
    // come from here and the inner ones from its body, as in "POLYGON ((0 0, 4 0, 0 4, 0 0))",
    // with decimals added. The bare case goes first, else the result would be "POLYGON (EMPTY)".
    if (type == tvTypeRing) {
        if (isBare(shape)) {
            sink.text("POLYGON EMPTY");
            return sink.ok();
        }
        sink.text("POLYGON (");
        writeBodyTo(sink, shape);
        sink.text(")");
        return sink.ok();
    }
    if (type == tvTypeRingSet && isBare(shape)) {
        sink.text("MULTIPOLYGON EMPTY");
        return sink.ok();
    }
    const char* word = keyword(type);
    if (word == nullptr && Sink::namesUnhandledTypes)
        return fail(codeTypeMismatch, unhandledType, tvTypeName(type).c_str());
    if (word != nullptr)
        sink.text(word);
    return writeBodyTo(sink, shape);
}

template <typename Sink> bool tvWKTContext::writeBodyTo(Sink& sink, const tvtShape& shape)
{
    if (shape.type() == tvTypeNull)
        return true;
    // Tested before the body is opened, so EMPTY leaves the sink's number settings alone.
    if (isBare(shape)) {
        sink.text("EMPTY");
        return sink.ok();
    }
    // A shape with precision 3 gets 3 decimals, one with 0 or a negative precision gets 6. The
    // object has to live until the closing parenthesis is written, as its end restores a stream's
    // formatting.
    typename Sink::Body body(sink, shape.precision() > 0 ? shape.precision() : defaultDecimals);
    sink.text("(");
    writeItems(sink, shape);
    sink.text(")");
    return sink.ok();
}

template <typename Sink> void tvWKTContext::writeItems(Sink& sink, const tvtShape& shape)
{
    // The separator goes before each item but the first, so three items give "a, b, c" with no
    // comma left over.
    auto list = [&sink](std::uint32_t n, auto&& item) {
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i > 0)
                sink.text(", ");
            item(i);
        }
    };
    // The members of a geometry collection are whole shapes, keyword included, and each sets its
    // own decimals. The members of typed collections below are bodies only, since the collection's
    // word already tells their kind.
    if (const auto* complex = dynamic_cast<const tvcComplex*>(&shape)) {
        list(complex->numMembers(), [&](std::uint32_t i) { writeShapeTo(sink, complex->member(i)); });
    } else if (const auto* point = dynamic_cast<const tvtPoint*>(&shape)) {
        sink.coordinate(point->coordinate());
    } else if (const auto* points = dynamic_cast<const tvcPoint*>(&shape)) {
        // Points are written bare, without a body of their own, so they take the decimals of the
        // collection and not those of the single point.
        list(points->numMembers(), [&](std::uint32_t i) { sink.coordinate(points->member(i).coordinate()); });
    } else if (const auto* line = dynamic_cast<const tvtPolyline*>(&shape)) {
        list(line->numPoints(), [&](std::uint32_t i) { sink.coordinate(line->vertex(i)); });
    } else if (const auto* lines = dynamic_cast<const tvcPolyline*>(&shape)) {
        list(lines->numMembers(), [&](std::uint32_t i) { writeBodyTo(sink, lines->member(i)); });
    } else if (const auto* arc = dynamic_cast<const tvtCArc*>(&shape)) {
        // The order start, middle, end is the one readArc expects.
        sink.coordinate(arc->startPoint());
        sink.text(", ");
        sink.coordinate(arc->middle());
        sink.text(", ");
        sink.coordinate(arc->endPoint());
    } else if (const auto* rings = dynamic_cast<const tvcRing*>(&shape)) {
        // Each ring as a polygon of one ring.
        list(rings->numMembers(), [&](std::uint32_t i) {
            // These are the polygon's parentheses; the body adds the ring's. A set of two
            // triangles therefore reads "(((…)), ((…)))" behind the keyword.
            sink.text("(");
            writeBodyTo(sink, rings->member(i));
            sink.text(")");
        });
    } else if (const auto* circle = dynamic_cast<const tvtCircle*>(&shape)) {
        sink.coordinate(circle->center());
        sink.text(", ");
        sink.number(circle->radius());
    } else if (const auto* polygon = dynamic_cast<const tvtPolygon*>(&shape)) {
        list(polygon->numRings(), [&](std::uint32_t i) { writeBodyTo(sink, polygon->ring(i)); });
    } else if (const auto* polygons = dynamic_cast<const tvcPolygon*>(&shape)) {
        list(polygons->numMembers(), [&](std::uint32_t i) { writeBodyTo(sink, polygons->member(i)); });
    }
}

// No body is opened here, so the corners come out in whatever number format the writer or stream
// has at the moment.
template <typename Sink> void tvWKTContext::writeBoxTo(Sink& sink, const tvtBoundingBox& box)
{
    if (box.isEmpty()) {
        sink.text("EMPTY");
        return;
    }
    sink.text("(");
    sink.coordinate(box.min());
    sink.text(", ");
    sink.coordinate(box.max());
    sink.text(")");
}

bool tvWKTContext::writeShape(tvuWriter& writer, const tvtShape& shape)
{
    WriterSink sink{writer};
    return writeShapeTo(sink, shape);
}

bool tvWKTContext::writeBody(tvuWriter& writer, const tvtShape& shape)
{
    WriterSink sink{writer};
    return writeBodyTo(sink, shape);
}

bool tvWKTContext::writePoint(tvuWriter& writer, const tvtCoordinate& c)
{
    writer.write("POINT (");
    writer.writeCoordinate(c);
    writer.write(") ");
    return !writer.hasError();
}

bool tvWKTContext::writeBox(tvuWriter& writer, const tvtBoundingBox& box)
{
    WriterSink sink{writer};
    writeBoxTo(sink, box);
    return sink.ok();
}

// Gives the form readBox takes, the smallest corner first: "MULTIPOINT (0 0, 4 3) ", with a space
// at the end. An empty box gives "MULTIPOINT EMPTY ".
bool tvWKTContext::writeBoxAsMultipoint(tvuWriter& writer, const tvtBoundingBox& box)
{
    writer.write("MULTIPOINT ");
    if (!writeBox(writer, box))
        return false;
    writer.write(' ');
    return !writer.hasError();
}

bool tvWKTContext::writeShape(std::ostream& out, const tvtShape& shape)
{
    StreamSink sink{out};
    writeShapeTo(sink, shape);
    return true;
}

bool tvWKTContext::writeBody(std::ostream& out, const tvtShape& shape)
{
    StreamSink sink{out};
    writeBodyTo(sink, shape);
    return true;
}

bool tvWKTContext::writePoint(std::ostream& out, const tvtCoordinate& c)
{
    out << "POINT (";
    writeCoordinate(out, c);
    out << ") ";
    return true;
}

bool tvWKTContext::writeBox(std::ostream& out, const tvtBoundingBox& box)
{
    StreamSink sink{out};
    writeBoxTo(sink, box);
    return true;
}

bool tvWKTContext::writeBoxAsMultipoint(std::ostream& out, const tvtBoundingBox& box)
{
    out << "MULTIPOINT ";
    writeBox(out, box);
    out << ' ';
    return true;
}

// Leaves out a z even when the coordinate has one.
bool tvWKTContext::writeXY(std::ostream& out, const tvtCoordinate& c)
{
    out << c.x() << ' ' << c.y();
    return true;
}

// Puts three numbers in every case: a coordinate without z gets a plain 0, so (1, 2) becomes "1 2
// 0".
bool tvWKTContext::writeXYZ(std::ostream& out, const tvtCoordinate& c)
{
    writeXY(out, c);
    if (c.hasZ())
        out << ' ' << c.z();
    else
        out << " 0";
    return true;
}

bool tvWKTContext::writeCoordinate(std::ostream& out, const tvtCoordinate& c)
{
    StreamSink sink{out};
    sink.coordinate(c);
    return true;
}

bool tvWKTContext::writeBox2D(std::ostream& out, const tvtBoundingBox& box)
{
    return writeBoxWith(out, box, &tvWKTContext::writeXY);
}

bool tvWKTContext::writeBoxXYZ(std::ostream& out, const tvtBoundingBox& box)
{
    return writeBoxWith(out, box, &tvWKTContext::writeXYZ);
}

// The two box forms differ only in how a corner is written, so that step is passed in as a member
// function and called on this context.
bool tvWKTContext::writeBoxWith(std::ostream& out, const tvtBoundingBox& box, CoordinateForm form)
{
    if (box.isEmpty()) {
        out << "EMPTY";
        return true;
    }
    out << '(';
    (this->*form)(out, box.min());
    out << ", ";
    (this->*form)(out, box.max());
    out << ')';
    return true;
}

// --- reading ---------------------------------------------------------------------------------------

bool tvWKTContext::fail(int code, const char* message, const char* argument)
{
    // The result is false in every case, so a caller can record the failure and leave in one
    // return. A later failure replaces the earlier one.
    code_ = code;
    message_ = message;
    message_.append(argument);
    return false;
}

bool tvWKTContext::readerFailed(tvuReader& reader)
{
    // A reader still in good state has only met text that does not fit, which is reported as 81,
    // "TV_Error 81"; otherwise the reader's own state is the code.
    const int state = reader.state() != tvsGood ? reader.state() : codeInvalidFormat;
    return fail(state, "TV_Error ", tvFormatInt(state).c_str());
}

bool tvWKTContext::refused(const tvtShape& shape)
{
    // The shape that turned a part down says why in its last message, whose number becomes both
    // the code and the text.
    return fail(shape.lastMessage(), "TV_Error ", tvFormatInt(shape.lastMessage()).c_str());
}

// Skips separators and takes c.
bool tvWKTContext::expect(tvuReader& reader, char c)
{
    if (!reader.skipSeparators())
        return readerFailed(reader);
    if (reader.get() == c)
        return true;
    // The character has been taken either way. This tells a reader that broke down, which reports
    // its own state, from one that read a different character.
    if (reader.hasError())
        return readerFailed(reader);
    return fail(codeInvalidFormat, invalidFormat);
}

std::unique_ptr<tvtShape> tvWKTContext::readShape(tvuReader& reader)
{
    // Makes plain shapes at the top level; the members of a geometry collection follow
    // withCollections_, which is set only while a stream is read.
    return readShape(reader, false);
}

std::unique_ptr<tvtShape> tvWKTContext::readShape(tvuReader& reader, bool withCollections)
{
    if (!reader.skipSeparators()) {
        readerFailed(reader);
        return nullptr;
    }
    const tvtString token = reader.nextToken();
    // Checked before the word is looked up, so that a read cut short is reported as the reader's
    // failure and not as an unknown type.
    if (reader.hasError()) {
        readerFailed(reader);
        return nullptr;
    }
    std::unique_ptr<tvtShape> shape = makeShape(tvGeometryTypeFromName(token.c_str()), withCollections);
    if (shape == nullptr) {
        fail(codeTypeMismatch, unhandledType, token.c_str());
        return nullptr;
    }
    // The new shape is dropped when its body fails, so a caller gets a whole shape or null.
    if (!readBody(reader, *shape))
        return nullptr;
    return shape;
}

bool tvWKTContext::readInto(tvuReader& reader, tvtShape& shape)
{
    if (!reader.skipSeparators())
        return readerFailed(reader);
    const tvtString token = reader.nextToken();
    if (reader.hasError())
        return readerFailed(reader);
    // The keyword has to name exactly the type the shape already has: "POINT (1 2)" read into a
    // polyline fails with 150. Up to here the shape is untouched; a failure in the body can leave
    // it partly filled.
    if (tvGeometryTypeFromName(token.c_str()) != shape.type())
        return fail(codeTypeMismatch, typeMismatch);
    return readBody(reader, shape);
}

bool tvWKTContext::readBody(tvuReader& reader, tvtShape& shape)
{
    if (!reader.skipSeparators())
        return readerFailed(reader);
    if (reader.peek() != '(') {
        const tvtString token = reader.nextToken();
        // The word is compared before the reader's state is asked, because EMPTY may be the last
        // thing in the data and counts even when the reader ran into the end behind it.
        if (token == "EMPTY")
            return true;
        if (reader.hasError())
            return readerFailed(reader);
        return fail(codeInvalidFormat, invalidFormat);
    }
    // Takes the "(" that was only peeked at, so each reader below starts at the first item.
    reader.get();
    // The outermost body counts 0, as the outermost OBR record does.
    const Nesting nesting(depth_);
    // The outermost body has depth_ 1 and counts 0, and a body exactly maxDepth levels further in
    // is still read. The limit bounds the recursion, so that a long run of "(" cannot exhaust the
    // stack.
    if (depth_ - 1 > tvfOBRRecord::maxDepth)
        return fail(codeInvalidFormat, invalidFormat);
    // The shape's type chooses the grammar, not the text. A ring and a line string have the same
    // body, a plain list of vertices.
    switch (shape.type()) {
    case tvTypePoint:
        return readPointBody(reader, shape);
    case tvTypeLineString:
    case tvTypeRing:
        return readLine(reader, shape);
    case tvTypePointCollection:
    case tvTypeLineStringCollection:
    case tvTypePolygon:
    case tvTypePolygonCollection:
        return readElements(reader, shape);
    case tvTypeGeometryCollection:
        return readMembers(reader, shape);
    case tvTypeCircularArc:
        return readArc(reader, shape);
    case tvTypeCircle:
        return readCircle(reader, shape);
    default:
        return fail(codeTypeMismatch, unhandledType, tvTypeName(shape.type()).c_str());
    }
}

// Items up to ")", separated by ",": after each item the next character tells whether more follow.
bool tvWKTContext::nextItem(tvuReader& reader, bool& more)
{
    if (!reader.skipSeparators())
        return readerFailed(reader);
    const char c = reader.get();
    // For "1 2, 3 4)" the first call takes the comma and sets more, the second takes the ")" and
    // clears it. The closing parenthesis is thus already consumed when a list reader returns.
    more = c == ',';
    if (more || c == ')')
        return true;
    return reader.hasError() ? readerFailed(reader) : fail(codeInvalidFormat, invalidFormat);
}

bool tvWKTContext::readPointBody(tvuReader& reader, tvtShape& shape)
{
    auto* point = dynamic_cast<tvtPoint*>(&shape);
    if (point == nullptr)
        return fail(codeTypeMismatch, typeMismatch);
    if (!reader.readCoordinate(scratch_))
        return readerFailed(reader);
    // The point is set before the ")" is checked, so it holds the new coordinate even if the read
    // then fails.
    point->set(scratch_);
    return expect(reader, ')');
}

bool tvWKTContext::readLine(tvuReader& reader, tvtShape& shape)
{
    auto* found = dynamic_cast<tvtPolyline*>(&shape);
    if (found == nullptr)
        return fail(codeTypeMismatch, typeMismatch);
    tvtPolyline& line = *found;
    // The old vertices go before the first new one is read; a read that fails later leaves the
    // vertices added so far.
    line.clear();
    for (;;) {
        if (!reader.readCoordinate(scratch_))
            return readerFailed(reader);
        // The line may turn a vertex down, and the reason is then taken from the line itself.
        if (!line.addVertex(scratch_))
            return refused(line);
        bool more = false;
        if (!nextItem(reader, more))
            return false;
        if (!more)
            return true;
    }
}

// The elements of a polygon or a typed collection, each read as a body of its own. A point may stand
// bare ("1 2", as the writer writes it) or in parentheses ("(1 2)").
bool tvWKTContext::readElements(tvuReader& reader, tvtShape& shape)
{
    // Cleared once, ahead of the loop, so the elements are added to an empty shape and a failure
    // leaves those already added.
    shape.clear();
    for (;;) {
        bool added = false;
        if (auto* points = dynamic_cast<tvcPoint*>(&shape)) {
            tvtPoint point;
            if (!reader.skipSeparators())
                return readerFailed(reader);
            // Only peeked at, because readBody expects to find the "(" itself.
            if (reader.peek() == '(') {
                if (!readBody(reader, point))
                    return false;
            } else if (reader.readCoordinate(scratch_)) {
                point.set(scratch_);
            } else {
                return readerFailed(reader);
            }
            added = points->add(point);
        } else if (auto* lines = dynamic_cast<tvcPolyline*>(&shape)) {
            tvtPolyline line;
            if (!readBody(reader, line))
                return false;
            added = lines->add(line);
        } else if (auto* polygon = dynamic_cast<tvtPolygon*>(&shape)) {
            // A fresh element for each pass. In "((0 0, 9 0, 0 9, 0 0), (1 1, 2 1, 1 2, 1 1))"
            // readBody takes each inner pair of parentheses and fills one ring, and nextItem takes
            // the comma between them and the last ")".
            tvtRing ring;
            if (!readBody(reader, ring))
                return false;
            added = polygon->addRing(ring);
        } else if (auto* polygons = dynamic_cast<tvcPolygon*>(&shape)) {
            tvtPolygon member;
            if (!readBody(reader, member))
                return false;
            added = polygons->add(member);
        } else {
            return fail(codeTypeMismatch, unhandledType, tvTypeName(shape.type()).c_str());
        }
        // The container, not the element, holds the reason why an element was turned down.
        if (!added)
            return refused(shape);
        bool more = false;
        if (!nextItem(reader, more))
            return false;
        if (!more)
            return true;
    }
}

bool tvWKTContext::readMembers(tvuReader& reader, tvtShape& shape)
{
    auto* found = dynamic_cast<tvcComplex*>(&shape);
    if (found == nullptr)
        return fail(codeTypeMismatch, typeMismatch);
    tvcComplex& complex = *found;
    complex.clear();
    for (;;) {
        // Each member starts with its own keyword, so this goes back through readShape and may
        // meet a further collection; the depth check in readBody bounds that. The member is owned
        // here and destroyed at the end of the pass.
        const std::unique_ptr<tvtShape> member = readShape(reader, withCollections_);
        if (member == nullptr)
            return false;
        if (!complex.add(*member))
            return refused(complex);
        bool more = false;
        if (!nextItem(reader, more))
            return false;
        if (!more)
            return true;
    }
}

// Start, middle and end, each followed by one separator character.
bool tvWKTContext::readArc(tvuReader& reader, tvtShape& shape)
{
    auto* arc = dynamic_cast<tvtCArc*>(&shape);
    if (arc == nullptr)
        return fail(codeTypeMismatch, typeMismatch);
    tvtCoordinate points[3];
    for (int i = 0; i < 3; ++i) {
        if (!reader.readCoordinate(points[i]))
            return readerFailed(reader);
        // Three points have two separators between them; what follows the last one is the ")",
        // left for expect.
        if (i < 2)
            reader.get();
    }
    // Three points that the arc does not accept are reported as bad format, though each was read
    // well.
    if (!arc->set(points[0], points[1], points[2]))
        return fail(codeInvalidFormat, invalidFormat);
    return expect(reader, ')');
}

// The centre, one separator character, the radius.
bool tvWKTContext::readCircle(tvuReader& reader, tvtShape& shape)
{
    auto* circle = dynamic_cast<tvtCircle*>(&shape);
    if (circle == nullptr)
        return fail(codeTypeMismatch, typeMismatch);
    tvtCoordinate centre;
    if (!reader.readCoordinate(centre))
        return readerFailed(reader);
    reader.get();
    const double radius = reader.readDouble();
    // readDouble returns only the number, so the state is the one sign of failure. Reaching the
    // end of the data fails too, since a ")" still has to follow.
    if (reader.state() != tvsGood)
        return readerFailed(reader);
    circle->set(centre, radius);
    return expect(reader, ')');
}

bool tvWKTContext::readPoint(tvuReader& reader, tvtCoordinate& c)
{
    if (!reader.skipSeparators())
        return readerFailed(reader);
    // A wrong word is a type mismatch only when the reader is in order; otherwise the reader's
    // state is the cause and is reported instead.
    if (reader.nextToken() != "POINT")
        return reader.hasError() ? readerFailed(reader) : fail(codeTypeMismatch, typeMismatch);
    if (!expect(reader, '('))
        return false;
    if (!reader.readCoordinate(c))
        return readerFailed(reader);
    return expect(reader, ')') && !reader.hasError();
}

bool tvWKTContext::readBox(tvuReader& reader, tvtBoundingBox& box)
{
    if (!reader.skipSeparators())
        return readerFailed(reader);
    if (reader.nextToken() != "MULTIPOINT")
        return reader.hasError() ? readerFailed(reader) : fail(codeTypeMismatch, typeMismatch);
    // The corners are read into locals, so the caller's box changes only after the text has been
    // accepted up to its ")".
    tvtCoordinate min;
    tvtCoordinate max;
    if (!expect(reader, '('))
        return false;
    if (!reader.readCoordinate(min))
        return readerFailed(reader);
    if (!expect(reader, ','))
        return false;
    if (!reader.readCoordinate(max))
        return readerFailed(reader);
    if (!expect(reader, ')'))
        return false;
    box.reset(min);
    box.extend(max);
    return true;
}

// Runs one read over a standard stream. The result is all a caller learns: the code and message
// are cleared afterwards, also when the read failed.
template <typename Read> auto tvWKTContext::overStream(std::istream& in, Read read)
{
    // Lets members deep inside a geometry collection become typed collections too, as readMembers
    // has no argument for it.
    withCollections_ = true;
    // The inner function ends the StreamReader's life before the stream's state is put right: its
    // destructor gives back an unused character and may change that state. For "1 2" with nothing
    // behind it, the second number ends only at the end of the data, so the fail bit is set
    // although the read succeeded; it is removed below and the end bit stays.
    auto result = [&] {
        StreamReader reader(in);
        return read(reader);
    }();
    withCollections_ = false;
    code_ = 0;
    message_ = "";
    // A read that met the end of the data right behind what it needed has still succeeded.
    if (static_cast<bool>(result))
        in.clear(in.rdstate() & ~std::ios::failbit);
    return result;
}

std::unique_ptr<tvtShape> tvWKTContext::readShape(std::istream& in)
{
    return overStream(in, [this](tvuReader& r) { return readShape(r, true); });
}

bool tvWKTContext::readInto(std::istream& in, tvtShape& shape)
{
    return overStream(in, [&](tvuReader& r) { return readInto(r, shape); });
}

bool tvWKTContext::readBody(std::istream& in, tvtShape& shape)
{
    return overStream(in, [&](tvuReader& r) { return readBody(r, shape); });
}

// Reads the bare numbers, with no keyword and no parentheses.
bool tvWKTContext::readCoordinate(std::istream& in, tvtCoordinate& c)
{
    return overStream(in, [&](tvuReader& r) { return r.readCoordinate(c); });
}

bool tvWKTContext::readPoint(std::istream& in, tvtCoordinate& c)
{
    return overStream(in, [&](tvuReader& r) { return readPoint(r, c); });
}

bool tvWKTContext::readBox(std::istream& in, tvtBoundingBox& box)
{
    return overStream(in, [&](tvuReader& r) { return readBox(r, box); });
}

// --- stream operators ------------------------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, tvType type)
{
    return out << tvTypeName(type).c_str();
}

std::ostream& operator<<(std::ostream& out, tvBoolean value)
{
    return out << (value.value ? "TV_TRUE" : "TV_FALSE");
}

std::ostream& operator<<(std::ostream& out, const tvtShape& shape)
{
    // The text is built in a library writer and sent out whole, so the stream's precision and
    // number flags do not reach the coordinates; the shape's precision decides. A type without a
    // keyword adds no text.
    tvuArrayWriter writer;
    tvWKTContext().writeShape(writer, shape);
    return out << writer.text();
}

std::ostream& operator<<(std::ostream& out, const tvtCoordinate& c)
{
    tvuArrayWriter writer;
    tvWKTContext().writePoint(writer, c);
    return out << writer.text();
}

std::ostream& operator<<(std::ostream& out, const tvtBoundingBox& box)
{
    tvuArrayWriter writer;
    tvWKTContext().writeBoxAsMultipoint(writer, box);
    return out << writer.text();
}

std::istream& operator>>(std::istream& in, tvtCoordinate& c)
{
    settle(in, tvWKTContext().readPoint(in, c));
    return in;
}

std::istream& operator>>(std::istream& in, tvtBoundingBox& box)
{
    settle(in, tvWKTContext().readBox(in, box));
    return in;
}

// The shape must already be of the type the text names; tvReadShape is for text whose type is not
// known beforehand.
std::istream& operator>>(std::istream& in, tvtShape& shape)
{
    settle(in, tvWKTContext().readInto(in, shape));
    return in;
}

// Failure shows twice: the result is null and the stream has its fail bit set.
std::unique_ptr<tvtShape> tvReadShape(std::istream& in)
{
    std::unique_ptr<tvtShape> shape = tvWKTContext().readShape(in);
    settle(in, shape != nullptr);
    return shape;
}

// Splits text into words and single delimiters: "POINT (1 2)" gives "POINT", "(", "1", "2" and ")"
// in five calls. It peeks before it takes, so the character that ends a word stays in the stream
// for the next call.
std::istream& tvReadWord(std::istream& in, tvtString& word)
{
    word = "";
    int c = in.peek();
    while (c != std::char_traits<char>::eof() && isWordSeparator(c)) {
        in.get();
        c = in.peek();
    }
    // Nothing but separators was left. The word stays empty and the fail bit ends a loop that
    // reads word after word.
    if (c == std::char_traits<char>::eof()) {
        in.setstate(std::ios::failbit);
        return in;
    }
    // A delimiter is a word by itself, even next to another: "((" takes two calls.
    if (isWordDelimiter(c)) {
        word.append(static_cast<char>(in.get()));
        return in;
    }
    while (c != std::char_traits<char>::eof() && !isWordSeparator(c) && !isWordDelimiter(c)) {
        word.append(static_cast<char>(in.get()));
        c = in.peek();
    }
    // A word that ends the data is a word all the same.
    in.clear(in.rdstate() & ~std::ios::failbit);
    return in;
}

// Unlike reading a std::string, this also stops at commas and brackets: "1,2" is three words.
std::istream& operator>>(std::istream& in, tvtString& word)
{
    return tvReadWord(in, word);
}

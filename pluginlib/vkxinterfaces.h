// The engine interfaces: every table of virtual operations that crosses between the engine, its
// plug-ins and the viewer, and the exported functions that bind them.
//
// Binary contract
// - Operations are declared in slot order. A slot whose meaning nobody relies on is held by a filler
//   operation (reservedN) so that every later operation keeps its place; fillers answer 0.
// - Only interface pointers and references, const char*, int and double cross. No exception crosses an
//   export or an operation.
// - Each side deletes only what it made: plug-in readers and writers through VKX_destroyReader and
//   VKX_destroyWriter, session objects through the session's destroy operations. Engine objects
//   (log file, mapping file, coordinate-system manager, features) are never deleted by a plug-in; their
//   destructors are protected so that it cannot happen by accident.
// - Getters of IVKXFeature are const: a writer receives its feature as const IVKXFeature&.
// - Under this compiler's ABI a virtual destructor fills two table entries; both sides compile this one
//   header, so the tables agree.
#pragma once

#if defined(__GNUC__)
#define VKX_EXPORT __attribute__((visibility("default")))
#else
#define VKX_EXPORT
#endif

// The text VKX_apiVersion answers; the engine refuses a plug-in that answers another.
#define VKX_API_VERSION "3.0 19991029"

// Engine log levels (IVKXLogFile).
enum : int {
    VKX_LOG_INFORM = 0,
    VKX_LOG_WARN = 1,
    VKX_LOG_ERROR = 2,
    VKX_LOG_FATAL = 3,
    VKX_LOG_STATISTICS = 4,
    VKX_LOG_STATUS_REPORT = 5,
};

// Engine geometry codes (IVKXFeature::getGeometryType). An aggregate keeps all its parts in one
// coordinate list: per part a header coordinate (x = the part's code, y = its coordinate count), then
// the part's coordinates.
enum : int {
    VKX_GEOM_UNDEFINED = 0,
    VKX_GEOM_POINT = 1,
    VKX_GEOM_LINE = 2,
    VKX_GEOM_POLYGON = 4,
    VKX_GEOM_DONUT = 8,
    VKX_GEOM_POINT_IN_POLYGON = 256,
    VKX_GEOM_AGGREGATE = 512,
};

class IVKXFeature;
class IVKXFeatureVector;

// A text. Both sides implement it; the caller of an operation that fills one passes its own.
class IVKXString {
public:
    virtual const char* assign(const char* text) = 0;          // 0: answers the pointer it was given
    virtual const char* data() const = 0;                      // 1
    virtual const char* assign(const char* text, int n) = 0;   // 2: at most n characters
    virtual const char* c_str() const = 0;                     // 3
    virtual int length() const = 0;                            // 4
    virtual ~IVKXString() = default;                           // 5

protected:
    IVKXString() = default;
    IVKXString(const IVKXString&) = default;
    IVKXString& operator=(const IVKXString&) = default;
};

// An ordered list of texts. Both sides implement it.
class IVKXStringArray {
public:
    virtual void append(const IVKXString& text) = 0;                           // 0
    virtual void append(const char* text) = 0;                                 // 1: null appends ""
    virtual const char* elementAt(int index) const = 0;                        // 2
    virtual int reserved3(int, int) { return 0; }                              // 3
    virtual int reserved4(int, int) { return 0; }                              // 4
    virtual int entries() const = 0;                                           // 5
    virtual void clear() = 0;                                                  // 6
    virtual int contains(const IVKXString& text) const = 0;                    // 7
    virtual int contains(const char* text) const = 0;                          // 8
    virtual void appendTokens(const char* text, const char* delimiters) = 0;   // 9
    virtual void reserved10(int, int) {}                                       // 10
    virtual int removeAll(const IVKXString& text) = 0;                         // 11: answers how many went
    virtual int removeAll(const char* text) = 0;                               // 12
    virtual ~IVKXStringArray() = default;                                      // 13

protected:
    IVKXStringArray() = default;
    IVKXStringArray(const IVKXStringArray&) = default;
    IVKXStringArray& operator=(const IVKXStringArray&) = default;
};

// ---------------------------------------------------------------------------------------------
// Made by the engine; plug-ins and the viewer only call them.

class IVKXLogFile {
public:
    virtual int logMessage(int number, int level) = 0;                                   // 0
    virtual int logMessage(int number, const IVKXStringArray& params, int level) = 0;    // 1
    virtual int logFeature(const IVKXFeature& feature, int level, int maxCoords) = 0;    // 2
    virtual int reserved3() { return 0; }                                                 // 3
    virtual int reserved4() { return 0; }                                                 // 4
    virtual int reserved5() { return 0; }                                                 // 5
    virtual int setFileName(const char* path, int append) = 0;                           // 6: 0 on success

protected:
    ~IVKXLogFile() = default;
};

class IVKXMappingFile {
public:
    virtual int reserved0() { return 0; }                                                 // 0
    virtual int fetchFlag(const char* keyword) = 0;                                       // 1
    virtual int fetchValues(const char* keyword, IVKXStringArray& values) = 0;            // 2: further words
    virtual int reserved3() { return 0; }                                                 // 3
    virtual int reserved4() { return 0; }                                                 // 4
    virtual int fetchValue(const char* keyword, IVKXString& value) = 0;                   // 5
    virtual void startScan() = 0;                                                         // 6
    virtual int nextLine(IVKXStringArray& words) = 0;                                     // 7: keyword first

protected:
    ~IVKXMappingFile() = default;
};

class IVKXCoordSysManager {
public:
    virtual int reserved0() { return 0; }                                                 // 0
    virtual int reserved1() { return 0; }                                                 // 1
    virtual int fetchParameters(const char* name, IVKXStringArray& params) = 0;           // 2: 0 when found

protected:
    ~IVKXCoordSysManager() = default;
};

// One feature: a type, named attributes, a geometry code, a dimension, a flat coordinate list, a
// coordinate-system name. Readers fill the feature handed to them; writers read it.
class IVKXFeature {
public:
    virtual int reserved0() const { return 0; }                                              // 0
    virtual int reserved1() const { return 0; }                                              // 1
    virtual int getAttribute(const char* name, double& value) const = 0;                     // 2
    virtual int reserved3() const { return 0; }                                              // 3
    virtual int reserved4() const { return 0; }                                              // 4
    virtual int reserved5() const { return 0; }                                              // 5
    virtual int reserved6() const { return 0; }                                              // 6
    virtual int getAttribute(const char* name, int& value) const = 0;                        // 7
    virtual int reserved8() const { return 0; }                                              // 8
    virtual int getAttribute(const char* name, IVKXString& value) const = 0;                 // 9
    virtual int reserved10() const { return 0; }                                             // 10
    virtual void getAllAttributeNames(IVKXStringArray& names) const = 0;                     // 11
    virtual int reserved12() const { return 0; }                                             // 12
    virtual int reserved13() const { return 0; }                                             // 13
    virtual int reserved14() const { return 0; }                                             // 14
    virtual int reserved15() const { return 0; }                                             // 15
    virtual int reserved16() const { return 0; }                                             // 16
    virtual void setAttribute(const char* name, int value) = 0;                              // 17
    virtual int reserved18() const { return 0; }                                             // 18
    virtual void setAttribute(const char* name, double value) = 0;                           // 19
    virtual int reserved20() const { return 0; }                                             // 20
    virtual int reserved21() const { return 0; }                                             // 21
    virtual void setAttribute(const char* name, const char* value) = 0;                      // 22
    virtual int reserved23() const { return 0; }                                             // 23
    virtual void setFeatureType(const char* type) = 0;                                       // 24
    virtual int reserved25() const { return 0; }                                             // 25
    virtual void getFeatureType(IVKXString& type) const = 0;                                 // 26
    virtual void setGeometryType(int code) = 0;                                              // 27
    virtual int getGeometryType() const = 0;                                                 // 28
    virtual int getDimension() const = 0;                                                    // 29
    virtual void setDimension(int dimension) = 0;                                            // 30: 2 or 3
    virtual int numCoords() const = 0;                                                       // 31
    virtual void resetCoords() = 0;                                                          // 32
    virtual int getCoordinate(int index, double& x, double& y, double& z) const = 0;         // 33
    virtual int getCoordinate(int index, double& x, double& y) const = 0;                    // 34
    virtual double getXCoordinate(int index) const = 0;                                      // 35
    virtual double getYCoordinate(int index) const = 0;                                      // 36
    virtual double getZCoordinate(int index) const = 0;                                      // 37
    virtual void addCoordinate(double x, double y, double z) = 0;                            // 38
    // Replaces the coordinates by the stroked elliptical arc; angles in degrees. 0 on success.
    virtual int arcToLine(double centreX, double centreY, double primaryAxis, double secondaryAxis,
                          double reserved, double startAngle, double endAngle,
                          double rotation) = 0;                                              // 39
    virtual int getCoordSys(IVKXString& name) const = 0;                                     // 40
    virtual int reserved41() const { return 0; }                                             // 41
    virtual int reserved42() const { return 0; }                                             // 42
    virtual void reset() = 0;                                                                // 43
    virtual int reserved44() const { return 0; }                                             // 44
    virtual int reserved45() const { return 0; }                                             // 45
    virtual int reserved46() const { return 0; }                                             // 46
    virtual int reserved47() const { return 0; }                                             // 47
    virtual int reserved48() const { return 0; }                                             // 48
    virtual int reserved49() const { return 0; }                                             // 49
    virtual int reserved50() const { return 0; }                                             // 50
    virtual int reserved51() const { return 0; }                                             // 51
    virtual int reserved52() const { return 0; }                                             // 52
    // Note the order: minimum x, maximum x, minimum y, maximum y. 0 on success.
    virtual int boundingBox(double& minX, double& maxX, double& minY, double& maxY) const = 0; // 53
    virtual int reserved54() const { return 0; }                                             // 54
    virtual int reserved55() const { return 0; }                                             // 55
    virtual int reserved56() const { return 0; }                                             // 56
    virtual int reserved57() const { return 0; }                                             // 57
    // The parts of an aggregate (or the feature itself) as features in the vector. 0 on success.
    virtual int splitAggregate(IVKXFeatureVector& parts, int reserved) const = 0;            // 58
    // The boundary rings of a donut (or polygon) as features in the vector. 0 on success.
    virtual int getDonutParts(IVKXFeatureVector& parts) const = 0;                           // 59

protected:
    ~IVKXFeature() = default;
};

// Features that the engine made for the viewer; cleared and destroyed through the session.
class IVKXFeatureVector {
public:
    virtual int entries() const = 0;
    virtual IVKXFeature*& elementAt(int index) = 0;
    virtual void clear() = 0;

protected:
    ~IVKXFeatureVector() = default;
};

// ---------------------------------------------------------------------------------------------
// Made by a plug-in through VKX_createReader / VKX_createWriter.

class IVKXReader {
public:
    virtual ~IVKXReader() = default;                                                      // 0
    virtual int open(const char* dataset, IVKXStringArray& params) = 0;                   // 1: 0 or a message number
    virtual int abort() = 0;                                                              // 2
    virtual int close() = 0;                                                              // 3
    virtual int id() = 0;                                                                 // 4
    virtual int read(IVKXFeature& feature, int& endOfData) = 0;                           // 5
    virtual int readSchema(IVKXFeature& feature, int& endOfSchema) = 0;                   // 6
    virtual int reserved7() { return 0; }                                                 // 7
    virtual int reserved8(int) { return 0; }                                              // 8
};

class IVKXWriter {
public:
    virtual ~IVKXWriter() = default;                                                      // 0
    virtual int open(const char* dataset, IVKXStringArray& params) = 0;                   // 1: 0 or a message number
    virtual int abort() = 0;                                                              // 2
    virtual int close() = 0;                                                              // 3
    virtual int id() = 0;                                                                 // 4
    virtual int write(const IVKXFeature& feature) = 0;                                    // 5
    virtual int reserved6() { return 0; }                                                 // 6
    virtual int reserved7() { return 0; }                                                 // 7
    virtual int reserved8() { return 0; }                                                 // 8
    virtual int reserved9() { return 0; }                                                 // 9
    virtual int reserved10(int) { return 0; }                                             // 10
};

// ---------------------------------------------------------------------------------------------
// The viewer's session: made by the engine library (VKX_createSession); every object it hands out
// is destroyed through it, with the address of the pointer, which it clears.

class IVKXSessionReader {
public:
    virtual int open(const char* dataset, IVKXStringArray& params) = 0;
    virtual int close() = 0;
    // A feature delivered together with the end flag is not a dataset feature.
    virtual int read(IVKXFeature& feature, int& endOfData) = 0;
    virtual int readSchema(IVKXFeature& feature, int& endOfSchema) = 0;
    // The following reads deliver only features that match: "vkx_search_type"
    // "vkx_envelope_intersects" with two corner coordinates, or "vkx_closest" with one coordinate and
    // the double "vkx_max_distance".
    virtual int setConstraints(const IVKXFeature& query) = 0;

protected:
    ~IVKXSessionReader() = default;
};

class IVKXSessionWriter {
public:
    virtual int open(const char* dataset, IVKXStringArray& params) = 0;
    virtual int addSchema(const IVKXFeature& schema) = 0;
    virtual int write(const IVKXFeature& feature) = 0;
    virtual int close() = 0;

protected:
    ~IVKXSessionWriter() = default;
};

class IVKXDialog {
public:
    // Non-zero when the user confirmed, 0 when cancelled.
    virtual int sourcePrompt(const char* formatDefault, const char* datasetDefault, IVKXString& format,
                             IVKXString& dataset, IVKXStringArray& settings) = 0;
    virtual int destinationPrompt(const char* formatDefault, const char* datasetDefault,
                                  IVKXString& format, IVKXString& dataset,
                                  IVKXStringArray& settings) = 0;
    virtual int about(const char* title) = 0;

protected:
    ~IVKXDialog() = default;
};

class IVKXSession {
public:
    virtual int init(int reserved) = 0;
    // viewing: 1 for a reader that answers constrained reads, 0 for one whose schema is copied.
    virtual IVKXSessionReader* createReader(const char* format, int viewing,
                                            IVKXStringArray& settings) = 0;
    virtual int destroyReader(IVKXSessionReader** reader) = 0;
    virtual IVKXSessionWriter* createWriter(const char* format, IVKXStringArray& settings) = 0;
    virtual int destroyWriter(IVKXSessionWriter** writer) = 0;
    virtual IVKXFeature* createFeature() = 0;
    virtual int destroyFeature(IVKXFeature** feature) = 0;
    virtual IVKXFeatureVector* createFeatureVector() = 0;
    virtual int destroyFeatureVector(IVKXFeatureVector** vector) = 0;
    virtual IVKXString* createString() = 0;
    virtual int destroyString(IVKXString** text) = 0;
    virtual IVKXStringArray* createStringArray() = 0;
    virtual int destroyStringArray(IVKXStringArray** list) = 0;
    virtual int createDialog(IVKXDialog** dialog) = 0;
    virtual int destroyDialog(IVKXDialog** dialog) = 0;
    virtual IVKXLogFile* logFile() = 0;
    // Describes the last failure of any object of this session.
    virtual const char* lastErrorMessage() = 0;

protected:
    ~IVKXSession() = default;
};

// ---------------------------------------------------------------------------------------------
// Exported functions, bound by name. Each answers 0.

extern "C" {
// Every plug-in.
VKX_EXPORT const char* VKX_apiVersion();
// Keeps the three engine objects for all readers of the module (the next create replaces them) and
// stores the new reader through out, null on failure.
VKX_EXPORT int VKX_createReader(IVKXLogFile* log, IVKXMappingFile* mapping,
                                IVKXCoordSysManager* coordSys, IVKXReader** out,
                                const char* typeName, const char* keyword);
VKX_EXPORT int VKX_createWriter(IVKXLogFile* log, IVKXMappingFile* mapping,
                                IVKXCoordSysManager* coordSys, IVKXWriter** out,
                                const char* typeName, const char* keyword);
// Deletes a non-null object and clears the pointer.
VKX_EXPORT int VKX_destroyReader(IVKXReader** reader);
VKX_EXPORT int VKX_destroyWriter(IVKXWriter** writer);

// The engine library, for the viewer.
VKX_EXPORT int VKX_createSession(IVKXSession** session);
VKX_EXPORT int VKX_destroySession(IVKXSession** session);
}

// The exports' types, for whoever binds them by name.
using VKX_apiVersionFn = const char* (*)();
using VKX_createReaderFn = int (*)(IVKXLogFile*, IVKXMappingFile*, IVKXCoordSysManager*, IVKXReader**,
                                   const char*, const char*);
using VKX_createWriterFn = int (*)(IVKXLogFile*, IVKXMappingFile*, IVKXCoordSysManager*, IVKXWriter**,
                                   const char*, const char*);
using VKX_destroyReaderFn = int (*)(IVKXReader**);
using VKX_destroyWriterFn = int (*)(IVKXWriter**);
using VKX_createSessionFn = int (*)(IVKXSession**);
using VKX_destroySessionFn = int (*)(IVKXSession**);

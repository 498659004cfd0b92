/*
 * Reads and writes features as blocks of text lines. The reader loads the whole file in open,
 * derives a schema from those lines in a first pass, and only then walks them again block by block
 * for read. The writer learns attribute kinds from the mapping file in open, appends one block per
 * write and finds late write errors in close. Both reach the log and the mapping file through the
 * shared sets, which must be filled before open. Failures are logged under a number that is also
 * returned as the status.
 */
#include "TestFormat.h"

#include <charconv>
#include <chrono>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace testformat {

EngineSet& readerSet()
{
    static EngineSet set;
    return set;
}

EngineSet& writerSet()
{
    static EngineSet set;
    return set;
}

namespace {

// The order of params decides which placeholder each fills. Without a log nothing happens, so
// callers need not check for one.
void logMessage(IVKXLogFile* log, int number, std::initializer_list<std::string> params, int level)
{
    if (!log)
        return;
    tvvkxStringArray list;
    for (const std::string& param : params)
        list.append(param.c_str());
    log->logMessage(number, list, level);
}

// The open parameters (pairs from index 1) first, then the mapping file's "<keyword>_<name>" line.
std::string setting(const EngineSet& set, IVKXStringArray& params, const std::string& keyword, const char* name)
{
    // A name left without a value at the end is skipped: with four entries only the pair at 1 and
    // 2 is looked at. The first match wins, and an empty result stands both for a missing setting
    // and for one set to nothing.
    for (int i = 1; i + 1 < params.entries(); i += 2)
        if (std::strcmp(params.elementAt(i), name) == 0)
            return params.elementAt(i + 1);
    tvvkxString value;
    if (set.mapping && set.mapping->fetchValue((keyword + "_" + name).c_str(), value))
        return value.c_str();
    return {};
}

std::string number(double value)
{
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale, and that fits easily into 64 characters.
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

template <class T> bool parse(const std::string& text, T& value)
{
    // The whole text must be used up, so "1.5" is refused as an int. Text that does not start with
    // a number leaves value untouched, which lets callers set a default first and ignore the
    // result.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// "KEY rest": the key and the text after the one blank behind it.
void split(const std::string& line, std::string& key, std::string& rest)
{
    // A line without a blank becomes the key as a whole. Only one blank is taken away, so further
    // blanks stay part of a text value.
    const size_t blank = line.find(' ');
    key = line.substr(0, blank);
    rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

std::string geometryWord(int code)
{
    switch (code) {
    case VKX_GEOM_UNDEFINED: return "testfmt_none";
    case VKX_GEOM_POINT: return "testfmt_point";
    case VKX_GEOM_LINE: return "testfmt_line";
    case VKX_GEOM_POLYGON: return "testfmt_polygon";
    case VKX_GEOM_DONUT: return "testfmt_donut";
    case VKX_GEOM_AGGREGATE: return "testfmt_aggregate";
    default: return "testfmt_code" + std::to_string(code);
    }
}

} // namespace

int Reader::open(const char* dataset, IVKXStringArray& params)
{
    dataset_ = dataset ? dataset : "";
    // A missing HOLD_AT leaves holdAt_ at 0, which turns holding off.
    parse(setting(readerSet(), params, keyword_, "HOLD_AT"), holdAt_);
    holdUntil_ = setting(readerSet(), params, keyword_, "HOLD_UNTIL");
    // Here the dataset is a count and not a path, so there is nothing to open and lines_ stays
    // empty.
    if (type_ == "GENERATE")
        return 0;
    std::ifstream in(dataset_, std::ios::binary);
    if (!in) {
        logMessage(readerSet().log, kCannotOpen, {dataset_}, VKX_LOG_FATAL);
        return kCannotOpen;
    }
    // Every line is kept, even an empty one, so that an index plus one is the line number in the
    // file. Dropping the '\r' makes files with CR LF read the same.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines_.push_back(line);
    }
    return 0;
}

int Reader::fail(size_t line)
{
    logMessage(readerSet().log, kBadLine, {std::to_string(line + 1), dataset_}, VKX_LOG_ERROR);
    return kBadLine;
}

// All numbers follow from made_, so each run gives the same features. With made_ at 3, a0 to a3
// are 3 to 6, d0 to d2 are 1.5 to 3.5, and the point is at 3, 3, 0.
void Reader::makeUp(IVKXFeature& feature)
{
    static const char* const ints[] = {"a0", "a1", "a2", "a3"};
    static const char* const doubles[] = {"d0", "d1", "d2"};
    static const char* const texts[] = {"s0", "s1", "s2"};
    feature.setFeatureType("made_up");
    for (int i = 0; i < 4; ++i)
        feature.setAttribute(ints[i], int(made_) + i);
    for (int i = 0; i < 3; ++i)
        feature.setAttribute(doubles[i], double(made_) * 0.5 + i);
    for (int i = 0; i < 3; ++i)
        feature.setAttribute(texts[i], "some text value");
    feature.setGeometryType(VKX_GEOM_POINT);
    feature.addCoordinate(double(made_), double(made_), 0.0);
}

bool Reader::say(const std::string& line)
{
    std::string key, rest, level, text;
    split(line, key, rest);
    split(rest, level, text);
    int number = 0;
    if (key != "SAY" || !parse(level, number))
        return false;
    logMessage(readerSet().log, kSaid, {text}, number);
    return true;
}

// Reads the block at line into the feature; end set when no block is left.
int Reader::readBlock(IVKXFeature& feature, size_t& line, int& end)
{
    // The condition does work too: say logs the line it accepts, and stepping past it keeps it
    // from being logged again. SAY lines behind the last block are logged by the call that reports
    // the end.
    while (line < lines_.size() && (lines_[line].empty() || say(lines_[line])))
        ++line;
    if (line >= lines_.size()) {
        end = 1;
        return 0;
    }
    std::string key, rest;
    split(lines_[line], key, rest);
    if (key != "FEATURE")
        return fail(line);
    feature.setFeatureType(rest.c_str());
    for (++line; line < lines_.size(); ++line) {
        split(lines_[line], key, rest);
        if (key == "END") {
            // Leaves line behind the block, since the caller passes next_ by reference and the
            // next read starts there.
            ++line;
            end = 0;
            return 0;
        }
        std::string name, value;
        split(rest, name, value);
        int code = 0, dim = 0, i = 0;
        double x = 0, y = 0, z = 0, d = 0;
        std::string w1, w2, w3;
        // Only where numbers are wanted: a text value may be very long.
        if (key == "GEOMETRY" || key == "COORD") {
            std::istringstream words(rest);
            words >> w1 >> w2 >> w3;
        }
        // A known key whose values do not parse falls through the whole chain to the failure at
        // its end, for instance "INT a 1.5". An empty TEXT value is fine, an empty name is not.
        if (key == "GEOMETRY" && parse(w1, code) && parse(w2, dim)) {
            feature.setGeometryType(code);
            feature.setDimension(dim);
        } else if (key == "COORD" && parse(w1, x) && parse(w2, y) && parse(w3, z)) {
            feature.addCoordinate(x, y, z);
        } else if (key == "INT" && parse(value, i)) {
            feature.setAttribute(name.c_str(), i);
        } else if (key == "DOUBLE" && parse(value, d)) {
            feature.setAttribute(name.c_str(), d);
        } else if (key == "TEXT" && !name.empty()) {
            feature.setAttribute(name.c_str(), value.c_str());
        } else {
            return fail(line);
        }
    }
    // The lines ran out before an END.
    return fail(line);
}

namespace {

// Says that it holds ("<until>.held") and waits until the file until exists (or its folder is gone).
void holdUntil(const std::string& until)
{
    // The temporary stream is closed at the end of this statement, so the marker is complete
    // before the waiting starts.
    std::ofstream(until + ".held") << "held\n";
    const size_t slash = until.rfind('/');
    // The slash stays on the folder, so a file directly under the root still yields "/" and not an
    // empty path.
    const std::string folder = slash == std::string::npos ? "." : until.substr(0, slash + 1);
    struct stat info {};
    while (::stat(until.c_str(), &info) != 0 && ::stat(folder.c_str(), &info) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

void Reader::holdIfAsked()
{
    // The order of the conditions matters: calls are counted only when a hold is set up. Since the
    // count must equal holdAt_, the reader holds once, before it delivers that feature.
    if (holdAt_ <= 0 || holdUntil_.empty() || ++delivered_ != holdAt_)
        return;
    holdUntil(holdUntil_);
}

int Reader::read(IVKXFeature& feature, int& endOfData)
{
    holdIfAsked();
    if (!schemaEnded_) {
        logMessage(readerSet().log, kDataBeforeSchema, {dataset_}, VKX_LOG_ERROR);
        return kDataBeforeSchema;
    }
    if (type_ == "GENERATE") {
        // A dataset that is no number leaves this at 0, so the first read already reports the end.
        // With "2", two calls deliver and the third ends.
        long wanted = 0;
        parse(dataset_, wanted);
        endOfData = made_ >= wanted ? 1 : 0;
        if (!endOfData) {
            makeUp(feature);
            ++made_;
        }
        return 0;
    }
    return readBlock(feature, next_, endOfData);
}

void Reader::collectSchema()
{
    schemaCollected_ = true;
    size_t line = 0;
    for (;;) {
        size_t start = line;
        while (start < lines_.size() && lines_[start].empty())
            ++start;
        if (start >= lines_.size())
            return;
        std::string key, type;
        split(lines_[start], key, type);
        if (key != "FEATURE")
            return;
        auto found = schema_.begin();
        // A linear search over a vector keeps the types in the order of their first block, which
        // is the order readSchema hands them out. The attributes below are kept the same way.
        while (found != schema_.end() && found->first != type)
            ++found;
        if (found == schema_.end())
            found = schema_.insert(schema_.end(), {type, {}});
        for (line = start + 1; line < lines_.size(); ++line) {
            std::string k, rest, name, value;
            split(lines_[line], k, rest);
            if (k == "END")
                break;
            split(rest, name, value);
            if (k == "GEOMETRY")
                parse(name, found->second.geometry);
            if (k != "INT" && k != "DOUBLE" && k != "TEXT")
                continue;
            auto& attributes = found->second.attributes;
            auto attribute = attributes.begin();
            while (attribute != attributes.end() && attribute->first != name)
                ++attribute;
            const std::string kind = k == "INT" ? "integer" : k == "DOUBLE" ? "float" : "char";
            if (attribute == attributes.end())
                attribute = attributes.insert(attributes.end(), {name, kind == "char" ? "char(1)" : kind});
            // The width grows to the longest value seen, in bytes: "abc" and then "hello" turn
            // char(1) into char(3) and then char(5). An attribute first met as a number keeps that
            // type even if a TEXT line follows.
            if (kind == "char" && attribute->second.starts_with("char(")) {
                const size_t width = std::max<size_t>(value.size(), std::stoul(attribute->second.substr(5)));
                attribute->second = "char(" + std::to_string(width) + ")";
            }
        }
        // Steps over the END line to where the next block may start.
        ++line;
    }
}

int Reader::readSchema(IVKXFeature& feature, int& endOfSchema)
{
    if (!schemaCollected_)
        collectSchema();
    // Each call hands out one type; the call that sets the end flag fills in nothing and unlocks
    // read. GENERATE has no lines, so its first call is already the end.
    endOfSchema = schemaNext_ >= schema_.size() ? 1 : 0;
    if (endOfSchema) {
        schemaEnded_ = true;
        return 0;
    }
    const auto& [type, schema] = schema_[schemaNext_++];
    feature.setFeatureType(type.c_str());
    feature.setAttribute("vkx_comment{0}", ("Features of type " + type + " in the test format").c_str());
    feature.setAttribute("vkx_geometry{0}", geometryWord(schema.geometry).c_str());
    for (const auto& [name, typeName] : schema.attributes)
        feature.setAttribute(name.c_str(), typeName.c_str());
    return 0;
}

int Writer::open(const char* dataset, IVKXStringArray& params)
{
    dataset_ = dataset ? dataset : "";
    const std::string failAt = setting(writerSet(), params, keyword_, "FAIL_AT");
    if (!failAt.empty())
        parse(failAt, failAt_);
    reject_ = setting(writerSet(), params, keyword_, "REJECT");
    holdCloseUntil_ = setting(writerSet(), params, keyword_, "HOLD_CLOSE_UNTIL");
    if (const std::string password = setting(writerSet(), params, keyword_, "PASSWORD"); !password.empty())
        logMessage(writerSet().log, kConnecting, {dataset_, password}, VKX_LOG_INFORM);
    // The settings above apply to the NULL writer too, but it must not create or truncate a file.
    if (keepsNothing_)
        return 0;
    readDefinitions();
    out_.open(dataset_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        logMessage(writerSet().log, kCannotWrite, {dataset_}, VKX_LOG_FATAL);
        return kCannotWrite;
    }
    return 0;
}

void Writer::readDefinitions()
{
    IVKXMappingFile* mapping = writerSet().mapping;
    if (!mapping)
        return;
    const std::string key = keyword_ + "_DEF";
    mapping->startScan();
    tvvkxStringArray words;
    while (mapping->nextLine(words)) {
        if (words.entries() < 2 || key != words.elementAt(0))
            continue;
        // A line "<keyword>_DEF Road width float" gives kinds_["Road"]["width"] the value DOUBLE.
        // A type name not known here is stored as empty, which kindOf treats as not defined.
        auto& kinds = kinds_[words.elementAt(1)];
        for (int i = 2; i + 1 < words.entries(); i += 2) {
            const std::string typeName = words.elementAt(i + 1);
            kinds[words.elementAt(i)] = typeName == "integer"          ? "INT"
                                        : typeName == "float"          ? "DOUBLE"
                                        : typeName.starts_with("char") ? "TEXT"
                                                                       : "";
        }
    }
}

std::string Writer::kindOf(const std::string& type, const std::string& name, const std::string& text) const
{
    if (const auto typeKinds = kinds_.find(type); typeKinds != kinds_.end())
        if (const auto kind = typeKinds->second.find(name); kind != typeKinds->second.end() && !kind->second.empty())
            return kind->second;
    int i = 0;
    double d = 0;
    // The narrowest kind is tried first, because every int also parses as a double: "7" gives INT,
    // "7.5" DOUBLE and "7a" TEXT. A whole number too large for int becomes DOUBLE.
    return parse(text, i) ? "INT" : parse(text, d) ? "DOUBLE" : "TEXT";
}

int Writer::write(const IVKXFeature& feature)
{
    // Counted before any check, so rejected features count towards FAIL_AT as well. Only the
    // feature with exactly that number fails; later ones are taken again.
    ++written_;
    if (failAt_ > 0 && written_ == failAt_) {
        logMessage(writerSet().log, kTold, {std::to_string(written_)}, VKX_LOG_ERROR);
        return kTold;
    }
    // A writer that keeps nothing and rejects nothing has no need to look at the feature.
    if (keepsNothing_ && reject_.empty())
        return 0;
    tvvkxString text;
    feature.getFeatureType(text);
    const std::string type = text.c_str();
    if (!reject_.empty() && type == reject_) {
        tvvkxString name;
        feature.getAttribute("name", name);
        logMessage(writerSet().log, kRejected, {type, name.c_str()}, VKX_LOG_ERROR);
        if (writerSet().log)
            writerSet().log->logFeature(feature, VKX_LOG_FATAL, 20);
        return 0;
    }
    if (keepsNothing_)
        return 0;
    out_ << "FEATURE " << type << "\n";
    out_ << "GEOMETRY " << feature.getGeometryType() << " " << feature.getDimension() << "\n";
    for (int i = 0; i < feature.numCoords(); ++i) {
        double x = 0, y = 0, z = 0;
        feature.getCoordinate(i, x, y, z);
        out_ << "COORD " << number(x) << " " << number(y) << " " << number(z) << "\n";
    }
    tvvkxStringArray names;
    feature.getAllAttributeNames(names);
    for (int i = 0; i < names.entries(); ++i) {
        const std::string name = names.elementAt(i);
        feature.getAttribute(name.c_str(), text);
        const std::string kind = kindOf(type, name, text.c_str());
        out_ << kind << " " << name << " ";
        // Fetched again as a double so that number() decides the digits, not the text form the
        // feature gives.
        if (kind == "DOUBLE") {
            double d = 0;
            feature.getAttribute(name.c_str(), d);
            out_ << number(d);
        } else {
            out_ << text.c_str();
        }
        out_ << "\n";
    }
    out_ << "END\n";
    // Output is buffered, so an error may show only at a later feature or in close.
    return out_ ? 0 : kCannotWrite;
}

int Writer::close()
{
    // Comes before the check for NULL so that this writer can be held too.
    if (!holdCloseUntil_.empty())
        holdUntil(holdCloseUntil_);
    if (keepsNothing_)
        return 0;
    out_.close();
    // Closing flushes what is still buffered; checking earlier would miss a disk that filled up at
    // the end.
    if (!out_) {
        logMessage(writerSet().log, kCannotWrite, {dataset_}, VKX_LOG_ERROR);
        return kCannotWrite;
    }
    return 0;
}

} // namespace testformat

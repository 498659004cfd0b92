#include "SICADFormatter.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SICADArc.h"
#include "SICADElement.h"
#include "SICADFileSet.h"
#include "SICADMessages.h"
#include "SICADText.h"
#include "tvFiles.h"
#include "tvNumbers.h"
#include "tvPrimitives.h"
#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"
#include "tvvkxFeature.h"

namespace {

// A literal appended by its known length.
template <std::size_t N> void appendText(std::string& out, const char (&text)[N])
{
    out.append(text, N - 1);
}

// Takes the names a feature lists into the names listed before, rewriting only those that differ, and
// tells whether any did.
class NameProbe final : public IVKXStringArray {
public:
    explicit NameProbe(std::vector<std::string>& names) : names_(names) {}

    void append(const IVKXString& text) override { append(text.data()); }
    void append(const char* text) override
    {
        const std::string_view name = text ? std::string_view(text) : std::string_view();
        if (count_ == names_.size()) {
            names_.emplace_back(name);
            changed_ = true;
        } else if (const std::string& held = names_[count_];
                   held.size() != name.size() || std::memcmp(held.data(), name.data(), name.size()) != 0) {
            names_[count_].assign(name);
            changed_ = true;
        }
        ++count_;
    }
    const char* elementAt(int index) const override
    {
        return index >= 0 && static_cast<std::size_t>(index) < count_ ? names_[static_cast<std::size_t>(index)].c_str() : "";
    }
    int entries() const override { return static_cast<int>(count_); }
    void clear() override { count_ = 0; }
    int contains(const IVKXString& text) const override { return contains(text.data()); }
    int contains(const char* text) const override
    {
        return text && std::find(names_.begin(), names_.begin() + static_cast<std::ptrdiff_t>(count_), text) !=
                           names_.begin() + static_cast<std::ptrdiff_t>(count_);
    }
    // Names come one by one; a text of several is taken as one name.
    void appendTokens(const char* text, const char*) override { append(text); }
    int removeAll(const IVKXString&) override { return 0; }
    int removeAll(const char*) override { return 0; }

    // True when the names differ from those listed before.
    bool finish()
    {
        if (count_ != names_.size()) {
            names_.resize(count_);
            changed_ = true;
        }
        return changed_;
    }

private:
    std::vector<std::string>& names_;
    std::size_t count_ = 0;
    bool changed_ = false;
};

// Hands the engine's text of a value straight to a string of the writer's.
class TextInto final : public IVKXString {
public:
    explicit TextInto(std::string& target) : target_(target) {}

    const char* assign(const char* text) override
    {
        if (text)
            target_.assign(text);
        else
            target_.clear();
        return text;
    }
    const char* data() const override { return target_.c_str(); }
    const char* assign(const char* text, int n) override
    {
        if (text && n > 0)
            target_.assign(text, strnlen(text, static_cast<std::size_t>(n)));
        else
            target_.clear();
        return text;
    }
    const char* c_str() const override { return target_.c_str(); }
    int length() const override { return static_cast<int>(target_.size()); }

private:
    std::string& target_;
};

// Default attribute lists by element kind.
const std::map<int, std::vector<std::string>>& layoutTemplates()
{
    static const std::map<int, std::vector<std::string>> templates = {
        {sicadTX, {"X", "Y", "N", "H", "W", "A", "M", "TXT", "POINTER"}},
        {sicadKR, {"X", "Y", "R", "POINTER"}},
        {sicadBO, {"X", "Y", "R", "W", "POINTER"}},
        {sicadSY, {"NAM", "X", "Y", "W", "F", "S", "X1", "Y1", "X2", "Y2", "POINTER"}},
        {sicadPG, {"X", "Y", "PKZ", "PNR", "POINTER"}},
        {sicadLY, {"NAM", "N", "FLD", "POINTER"}},
        // SN lines are read as LY lines are; they are written the same way, so that none is lost.
        {sicadSN, {"NAM", "N", "FLD", "POINTER"}},
        {sicadFL, {"NAM", "X", "Y", "W", "SA", "FLA", "POINTER"}},
        {sicadFR, {"X", "Y", "NR1", "NR2", "H", "RNR", "SFK", "NO8", "FRI", "POINTER"}},
        {sicadTA, {"X", "Y", "HTH", "W", "A", "M", "VWS", "POINTER"}},
        {sicadOB, {"X", "Y", "ONR", "POINTER"}},
    };
    return templates;
}

const char* const kToCome = "to come";

bool isHeaderName(const std::string& rest)
{
    return rest == "EB" || rest == "SM" || rest == "ST";
}

bool isBlankValue(std::string_view value)
{
    for (char c : value)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

bool isCoordinateName(std::string_view shortName)
{
    return sicadIs(shortName, "X") || sicadIs(shortName, "Y") || sicadIs(shortName, "XD") || sicadIs(shortName, "YD");
}

// The text with CR and LF as blanks, so that a value never breaks its line; true when it held one.
bool appendOneLine(std::string& out, std::string_view text)
{
    // Values mostly hold no line break: they are looked for eight bytes at a time.
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const auto holdsByte = [](std::uint64_t word, std::uint64_t pattern) {
        const std::uint64_t x = word ^ pattern;
        return ((x - ones) & ~x & highs) != 0;
    };
    bool breaks = false;
    const char* p = text.data();
    std::size_t left = text.size();
    for (; left >= 8 && !breaks; left -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        breaks = holdsByte(word, ones * '\r') || holdsByte(word, ones * '\n');
    }
    for (; left > 0 && !breaks; --left, ++p)
        breaks = *p == '\r' || *p == '\n';
    const std::size_t at = out.size();
    out.append(text);
    if (breaks)
        for (std::size_t i = at; i < out.size(); ++i)
            if (out[i] == '\r' || out[i] == '\n')
                out[i] = ' ';
    return breaks;
}

// Whether the value stands on its line as it is for the reader to take it back unchanged; else it is
// written between apostrophes: a value the reader would cut an apostrophe or leading blanks from, or
// decode.
bool keptAsItIs(std::string_view shortName, std::string_view value)
{
    if (value.empty())
        return true;
    if (value.front() == ' ' || value.front() == '\t' || value.back() == '\'')
        return false;
    return value.front() != 'Z' || !sicadDecodesValue(shortName, value);
}

// The value on its line, with CR and LF as blanks, between apostrophes where it must be; true when it
// held a line break.
bool appendLineValue(std::string& out, std::string_view shortName, std::string_view value)
{
    const std::size_t at = out.size();
    const bool breaks = appendOneLine(out, value);
    if (!keptAsItIs(shortName, std::string_view(out).substr(at))) {
        out.insert(at, 1, '\'');
        out.push_back('\'');
    }
    return breaks;
}

std::vector<SICADPoint> plainPoints(const std::vector<tvtCoordinate>& vertices)
{
    std::vector<SICADPoint> points;
    points.reserve(vertices.size());
    for (const tvtCoordinate& c : vertices)
        points.push_back({c.x(), c.y()});
    return points;
}

constexpr std::string_view kSeparator = "****************************************************";

} // namespace

SICADFormatter::SICADFormatter(tvuMessage& messages, Warning warning)
    : messages_(messages), warning_(std::move(warning))
{
}

bool SICADFormatter::openOutput(const std::string& fileName)
{
    fileName_ = fileName;
    output_.reset();
    // A set's further volumes lie beside its real first volume: the file a link named as the output
    // leads to, which is what the output replaces. A link the output may not follow is refused below.
    std::string refused;
    if (!tvStagedFile::target(fileName, firstVolume_, refused))
        firstVolume_ = fileName;
    if (!furtherVolumesRemovable(firstVolume_))
        return false;
    if (!staged_.create(fileName)) {
        messages_.setError(sicadNoteCannotCreate, fileName.c_str(), staged_.error().c_str());
        return false;
    }
    output_ = std::make_unique<tvuFileWriter>();
    if (!output_->attach(staged_.descriptor())) {
        messages_.setError(sicadNoteCannotCreate, fileName.c_str(), output_->errorText().c_str());
        discard();
        return false;
    }
    failed_ = false;
    return true;
}

bool SICADFormatter::close()
{
    if (!output_)
        return false;
    // A reader takes a file that ends inside an element for one that may have been cut short.
    if (endsInsideElement_)
        output_->write("*\r\n");
    endsInsideElement_ = false;
    bool ok = output_->close() && !output_->hasError() && !failed_;
    if (!ok && !failed_) {
        const tvtString& reason = output_->errorText();
        messages_.setError(sicadNoteWriteFailed, fileName_.c_str(), reason.length() > 0 ? reason.c_str() : std::strerror(EIO));
    }
    output_.reset();
    if (ok && !staged_.commit()) {
        ok = false;
        messages_.setError(sicadNoteWriteFailed, fileName_.c_str(), staged_.error().c_str());
    }
    staged_.discard();
    return ok && removeFurtherVolumes();
}

// Asked before anything is written: a further volume that the commit could not remove would stand
// beside the new first volume as part of its set, and one of another user's in a sticky folder is
// not this run's to remove even where the system would let it (the folder's owner, the administrator).
bool SICADFormatter::furtherVolumesRemovable(const std::string& first)
{
    if (!SICADFileSet::isFirstVolume(first))
        return true;
    for (std::uint32_t n = 2;; ++n) {
        const std::string volume = SICADFileSet::volumeName(first, n);
        struct stat status {};
        if (::lstat(volume.c_str(), &status) != 0)
            return true;
        const std::string folder = tvFolderOf(volume);
        struct stat holder {};
        std::string why;
        if (::stat(folder.c_str(), &holder) != 0 || ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            why = "`" + folder + "': " + std::strerror(errno);
        else if (S_ISDIR(status.st_mode))
            why = "it is a folder";
        else if ((holder.st_mode & S_ISVTX) != 0 && status.st_uid != ::geteuid())
            why = "it belongs to another user (uid " + std::to_string(status.st_uid) + ") in a sticky folder";
        if (!why.empty())
            return refuse(sicadNoteVolumeNotOurs, {volume, fileName_, why});
    }
}

// A first volume replaces the set it began: the old set's further volumes, which a reader would take
// for the new one's, go once the new volume stands. Until then a failed run leaves the old set whole.
// Each is a file the user did not name: each is named in a warning.
bool SICADFormatter::removeFurtherVolumes()
{
    if (!SICADFileSet::isFirstVolume(firstVolume_))
        return true;
    for (std::uint32_t n = 2;; ++n) {
        const std::string volume = SICADFileSet::volumeName(firstVolume_, n);
        struct stat status;
        if (::lstat(volume.c_str(), &status) != 0)
            return true;
        if (::unlink(volume.c_str()) != 0) {
            messages_.setError(sicadNoteVolumeKept, volume.c_str(), fileName_.c_str(), std::strerror(errno));
            return false;
        }
        tell(sicadNoteVolumeRemoved, {volume, fileName_});
    }
}

void SICADFormatter::discard()
{
    output_.reset();
    staged_.discard();
    endsInsideElement_ = false;
}

// The feature's text is gathered and handed to the file writer whole.
void SICADFormatter::line(std::string_view text)
{
    out_.append(text);
    appendText(out_, "\r\n");
}

void SICADFormatter::separator()
{
    line(kSeparator);
}

bool SICADFormatter::refuse(int note, const std::vector<std::string>& arguments)
{
    std::vector<tvtString> list;
    for (const std::string& a : arguments)
        list.emplace_back(a.c_str());
    messages_.setError(note, list);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Definitions and value records

bool SICADFormatter::addDefinition(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return refuse(sicadNoteBadEtyp, {"sicad_etyp", ""});
    const std::string& type = words[1];
    const int kind = sicadKindCode(type);
    if (kind == sicadNoKind)
        return refuse(sicadNoteNoKind, {type});
    if (words.size() < 3 || words[2] != "sicad_etyp")
        return refuse(sicadNoteBadEtyp, {"sicad_etyp", type});
    const std::string expected = "SICAD_" + type.substr(0, 2);
    const std::size_t underscore = words.size() < 4 ? std::string::npos : words[3].find('_');
    if (underscore == std::string::npos)
        return refuse(sicadNoteBadKindReference, {words.size() < 4 ? "" : words[3], words[2], type, expected});
    if (words[3].substr(underscore + 1) != type.substr(0, 2))
        return refuse(sicadNoteKindMismatch, {type, words[3].substr(underscore + 1)});

    SICADRecord main, head, satz, childHead, childBody, working;
    main.setType(type.c_str(), false);
    head.setType((type + "_HEAD").c_str(), false);
    satz.setType((type + "_SATZ").c_str(), false);
    childHead.setType((type + "_child_head").c_str(), false);
    childBody.setType((type + "_child_body").c_str(), false);
    if (kind == sicadLI || kind == sicadBO) {
        childBody.addAttribute("child_X", "float");
        childBody.addAttribute("child_Y", "float");
    }
    // Name and column type pairs; a last name without a type carries nothing.
    for (std::size_t i = 4; i + 1 < words.size(); i += 2) {
        const std::string& name = words[i];
        const std::string& columnType = words[i + 1];
        const std::string start = name.substr(0, 5);
        const std::string rest = name.size() > 6 ? name.substr(6) : "";
        if (name == "OB_element_of" || name == "start_angle")
            continue;
        if (start == "satz_")
            satz.addAttribute(name.c_str(), columnType.c_str());
        else if (start == "sicad")
            (isHeaderName(rest) ? head : working).addAttribute(name.c_str(), columnType.c_str());
        else if (start == "child")
            (isHeaderName(rest) ? childHead : childBody).addAttribute(name.c_str(), columnType.c_str());
        else
            return refuse(sicadNoteBadAttribute, {name, type});
    }
    const auto found = layoutTemplates().find(kind);
    if (found != layoutTemplates().end()) {
        for (const std::string& n : found->second) {
            const bool always = n == "X" || n == "Y" || n == "FLD";
            if (always || working.hasAttribute(("sicad_" + n).c_str()))
                main.addAttribute(("sicad_" + n).c_str(), kToCome);
        }
    }
    // The attributes the definition names beyond the kind's default list (all of them for a kind
    // without one) follow it, so that they are not lost.
    for (const std::string& name : working.order())
        if (!main.hasAttribute(name.c_str()))
            main.addAttribute(name.c_str(), kToCome);
    for (const SICADRecord* record : {&main, &head, &satz, &childHead, &childBody})
        definitions_.addRecord(*record);
    return true;
}

bool SICADFormatter::addMapping(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return true;
    const tvtString name = (words[1] + "_MAP").c_str();
    for (std::size_t i = 2; i + 1 < words.size(); i += 2)
        mappings_.addAttribute(name, words[i].c_str(), words[i + 1].c_str(), false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Records

std::uint32_t SICADFill::find(std::string_view name) const
{
    // Lengths first: most names differ in length, and the bytes are compared only where they agree.
    for (std::uint32_t i = 0; i < used_; ++i) {
        const std::string& held = entries_[i].name;
        if (held.size() == name.size() && std::memcmp(held.data(), name.data(), name.size()) == 0)
            return i;
    }
    return kAbsent;
}

bool SICADFill::add(std::string_view name, std::string_view value)
{
    if (has(name))
        return false;
    if (used_ == entries_.size())
        entries_.emplace_back();
    entries_[used_].name.assign(name);
    entries_[used_].value.assign(value);
    order_.push_back(used_++);
    return true;
}

std::string& SICADFill::append(std::string_view name)
{
    if (used_ == entries_.size())
        entries_.emplace_back();
    Entry& entry = entries_[used_];
    // The same layout fills the record again and again: its names are mostly in place already.
    if (entry.name.size() != name.size() || std::memcmp(entry.name.data(), name.data(), name.size()) != 0)
        entry.name.assign(name);
    order_.push_back(used_++);
    return entry.value;
}

bool SICADFill::set(std::string_view name, std::string_view value)
{
    const std::uint32_t at = find(name);
    if (at == kAbsent)
        return false;
    entries_[at].value.assign(value);
    return true;
}

std::string_view SICADFill::value(std::string_view name) const
{
    const std::uint32_t at = find(name);
    return at == kAbsent ? std::string_view() : std::string_view(entries_[at].value);
}

void SICADFill::copyFrom(const SICADFill& other)
{
    for (const std::uint32_t index : other.order_) {
        const Entry& entry = other.entries_[index];
        if (!add(entry.name, entry.value)) {
            set(entry.name, entry.value);
            order_.push_back(find(entry.name));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Values

bool SICADFormatter::featureText(const char* name, std::string& value)
{
    if (engineFeature_) {
        TextInto into(value);
        return engineFeature_->getAttribute(name, into) != 0;
    }
    if (!feature_->getAttribute(name, text_))
        return false;
    value.assign(text_.c_str(), text_.length());
    return true;
}

// A value of the feature by the writer's name ("sicad_R"), the reader's ("R") or as an attribute of
// the geometry ("vkx_geomattr{0}.R").
bool SICADFormatter::featureValue(const std::string& name, std::string& value)
{
    if (featureText(name.c_str(), value))
        return true;
    const std::size_t cut = name.find('_');
    if (cut == std::string::npos)
        return false;
    const std::string plain = name.substr(cut + 1);
    return featureText(plain.c_str(), value) || featureText(("vkx_geomattr{0}." + plain).c_str(), value);
}

// The first of the names the feature holds as a number.
bool SICADFormatter::featureNumber(std::initializer_list<const char*> names, double& value)
{
    for (const char* name : names) {
        if (engineFeature_ ? engineFeature_->getAttribute(name, value) != 0 : feature_->getAttribute(name, value))
            return true;
        if (featureText(name, value_) && !isBlankValue(value_)) {
            value = sicadParseNumber(value_);
            return true;
        }
    }
    return false;
}

// The layouts of a type with, for each entry, the names it is looked for under and its value line.
SICADFormatter::TypePlan& SICADFormatter::plan(const std::string& type)
{
    std::unique_ptr<TypePlan>& found = plans_[type];
    if (found)
        return *found;
    found = std::make_unique<TypePlan>();
    const SICADRecord* map = mappings_.record(type + "_MAP");
    const char* const suffixes[] = {"", "_HEAD", "_SATZ", "_child_head", "_child_body"};
    for (int i = 0; i < 5; ++i) {
        const SICADRecord* layout = definitions_.record(type + suffixes[i]);
        if (!layout)
            continue;
        for (const std::string& name : layout->order()) {
            PlanEntry entry{name, {name}, map ? map->attributeValue(name.c_str()).c_str() : ""};
            entry.pointer = name == "sicad_POINTER";
            if (const std::size_t cut = name.find('_'); cut != std::string::npos) {
                entry.lookups.push_back(name.substr(cut + 1));
                entry.lookups.push_back("vkx_geomattr{0}." + name.substr(cut + 1));
            }
            found->layouts[i].push_back(std::move(entry));
        }
    }
    return *found;
}

void SICADFormatter::resolve(TypePlan& plan)
{
    NameProbe probe(plan.names);
    engineFeature_->getAllAttributeNames(probe);
    if (probe.finish() || !plan.resolved) {
        const auto held = [&](const std::string& name) {
            return std::find(plan.names.begin(), plan.names.end(), name) != plan.names.end();
        };
        for (std::vector<PlanEntry>& layout : plan.layouts) {
            for (PlanEntry& entry : layout) {
                entry.found = nullptr;
                for (const std::string& name : entry.lookups)
                    if (held(name)) {
                        entry.found = name.c_str();
                        break;
                    }
            }
        }
        static const char* const carriedNames[carriedCount][2] = {
            {"STU", "sicad_STU"}, {"ENUM", "sicad_ENUM"}, {"ETYP", "sicad_ETYP"}};
        for (int i = 0; i < carriedCount; ++i) {
            plan.carried[i] = nullptr;
            for (const char* name : carriedNames[i])
                if (!plan.carried[i] && held(name))
                    plan.carried[i] = name;
        }
        plan.resolved = true;
    }
    resolved_ = &plan;
}

void SICADFormatter::fillRecord(SICADFill& record, const std::vector<PlanEntry>& layout, int part, bool aggregatePart,
                                bool resolved)
{
    record.clear();
    for (const PlanEntry& entry : layout) {
        // A layout names each attribute once.
        std::string& value = record.append(entry.name);
        if (resolved) {
            if (!entry.found || !featureText(entry.found, value))
                value = entry.mapped;
        } else if (aggregatePart) {
            value = entry.mapped;
            if (!value.empty() && value[0] == '%') {
                const std::string attribute = "attributes{" + std::to_string(part) + "}." + value.substr(1);
                if (!featureText(attribute.c_str(), value))
                    value.clear();
            }
        } else {
            bool found = false;
            for (const std::string& name : entry.lookups)
                if ((found = featureText(name.c_str(), value)))
                    break;
            if (!found)
                value = entry.mapped;
        }
        if (entry.pointer)
            pointer_ = value;
    }
}

void SICADFormatter::fillRecords(Filled& filled, const TypePlan& plan, int part, bool aggregatePart)
{
    SICADFill* const records[] = {&filled.main, &filled.head, &filled.satz, &filled.childHead, &filled.childBody};
    const bool resolved = !aggregatePart && resolved_ == &plan;
    for (int i = 0; i < 5; ++i)
        fillRecord(*records[i], plan.layouts[i], part, aggregatePart, resolved);
}

// ---------------------------------------------------------------------------------------------
// Record texts

namespace {

void appendNumber(std::string& out, std::uint32_t n)
{
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    out.append(buffer, end);
}

// lead, x, between, y and the line's end: a vertex of a field list or a point's two lines, made in one
// piece where the numbers take their usual form. lead and between are short literals.
void appendVertex(std::string& out, std::string_view lead, const tvtCoordinate& c, std::string_view between)
{
    char text[2 * sicadQuickNumberRoom + 32];
    char* p = text;
    std::memcpy(p, lead.data(), lead.size());
    p += lead.size();
    if (const std::size_t x = sicadQuickNumber(p, c.x())) {
        p += x;
        std::memcpy(p, between.data(), between.size());
        p += between.size();
        if (const std::size_t y = sicadQuickNumber(p, c.y())) {
            p += y;
            *p++ = '\r';
            *p++ = '\n';
            out.append(text, static_cast<std::size_t>(p - text));
            return;
        }
    }
    out.append(lead);
    sicadAppendNumber(out, c.x());
    out.append(between);
    sicadAppendNumber(out, c.y());
    appendText(out, "\r\n");
}

// The text with CR and LF as blanks at p, which has room for it; breaks is set when it held one.
char* putOneLine(char* p, std::string_view text, bool& breaks)
{
    for (const char c : text) {
        const bool lineEnd = c == '\r' || c == '\n';
        breaks = breaks || lineEnd;
        *p++ = lineEnd ? ' ' : c;
    }
    return p;
}

} // namespace

void SICADFormatter::elementHeader(std::string_view type)
{
    bool breaks = false;
    // Mostly short fields: the line is made in one piece.
    char text[160];
    if (type.size() + header_.eb.size() + header_.sm.size() + header_.st.size() + 64 <= sizeof text) {
        char* p = text;
        const auto put = [&p](std::string_view literal) {
            std::memcpy(p, literal.data(), literal.size());
            p += literal.size();
        };
        put("ETYP=");
        p = putOneLine(p, type, breaks);
        put(" STU=");
        p = std::to_chars(p, p + 12, level_).ptr;
        put(" ENUM=");
        p = std::to_chars(p, p + 12, enumCounter_).ptr;
        put(" EB=");
        p = putOneLine(p, header_.eb, breaks);
        put(" SM=");
        p = putOneLine(p, header_.sm, breaks);
        put(" ST=");
        p = putOneLine(p, header_.st, breaks);
        put("\r\n");
        out_.append(text, static_cast<std::size_t>(p - text));
    } else {
        appendText(out_, "ETYP=");
        breaks = appendOneLine(out_, type);
        appendText(out_, " STU=");
        appendNumber(out_, level_);
        appendText(out_, " ENUM=");
        appendNumber(out_, enumCounter_);
        appendText(out_, " EB=");
        breaks = appendOneLine(out_, header_.eb) || breaks;
        appendText(out_, " SM=");
        breaks = appendOneLine(out_, header_.sm) || breaks;
        appendText(out_, " ST=");
        breaks = appendOneLine(out_, header_.st) || breaks;
        appendText(out_, "\r\n");
    }
    if (breaks)
        lineBreak("the element header");
}

void SICADFormatter::takeHeader(const SICADFill& record, std::string_view prefix)
{
    if (record.count() == 0)
        return;
    // A listed field without a value keeps the default: "EB=" alone would say nothing.
    std::string name(prefix);
    const auto take = [&](const char* suffix, std::string& field) {
        name.resize(prefix.size());
        name.append(suffix);
        const std::string_view value = record.value(name);
        if (!value.empty())
            field.assign(value);
    };
    take("_EB", header_.eb);
    take("_SM", header_.sm);
    take("_ST", header_.st);
}

void SICADFormatter::attributeLines(const SICADFill& record, std::string_view prefix, const SICADFill& satz,
                                    std::span<const tvtCoordinate> points)
{
    for (const std::uint32_t index : record.order()) {
        const SICADFill::Entry& entry = record.entry(index);
        const std::string_view name = entry.name;
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view shortName = name.size() > 6 ? name.substr(6) : std::string_view();
        // An empty coordinate line would read as 0.
        if (isCoordinateName(shortName)) {
            bool blank = true;
            for (char c : entry.value)
                blank = blank && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
            if (blank)
                continue;
        }
        if (sicadIs(shortName, "FLD")) {
            if (points.empty())
                continue;
            appendVertex(out_, "FLD ", points[0], "\r\n    ");
            for (std::size_t i = 1; i < points.size(); ++i)
                appendVertex(out_, "    ", points[i], "\r\n    ");
            continue;
        }
        const bool pointer = sicadIs(shortName, "POINTER");
        bool breaks = false;
        char text[256];
        if (!pointer && shortName.size() + entry.value.size() + 8 <= sizeof text) {
            // Mostly a short name and value: the line is made in one piece.
            char* p = putOneLine(text, shortName, breaks);
            *p++ = ' ';
            char* const value = p;
            p = putOneLine(p, entry.value, breaks);
            if (!keptAsItIs(shortName, std::string_view(value, static_cast<std::size_t>(p - value)))) {
                std::memmove(value + 1, value, static_cast<std::size_t>(p - value));
                *value = '\'';
                ++p;
                *p++ = '\'';
            }
            *p++ = '\r';
            *p++ = '\n';
            out_.append(text, static_cast<std::size_t>(p - text));
            if (breaks)
                lineBreak(shortName);
            continue;
        }
        appendOneLine(out_, shortName);
        out_.push_back(' ');
        if (pointer) {
            const std::size_t at = out_.size();
            if (appendOneLine(out_, entry.value))
                lineBreak(shortName);
            pointer_.assign(out_, at);
            const std::int32_t wanted = tvParseInt(std::string(satz.value("satz_key")).c_str());
            std::int32_t taken = 0;
            for (const std::uint32_t satzIndex : satz.order()) {
                if (taken >= wanted)
                    break;
                const SICADFill::Entry& field = satz.entry(satzIndex);
                if (field.name == "satz_key")
                    continue;
                out_.push_back(' ');
                if (appendOneLine(out_, field.value))
                    lineBreak(
                        std::string_view(field.name).substr(std::min<std::size_t>(field.name.size(), 5)));
                ++taken;
            }
        } else if (lineValue(shortName, entry.value)) {
            lineBreak(shortName);
        }
        appendText(out_, "\r\n");
    }
}

// A value this long is written from where the record holds it: the feature's text would hold it once more
// (and, growing, twice).
constexpr std::size_t kLongValue = std::size_t(1) << 16;

bool SICADFormatter::lineValue(std::string_view shortName, std::string_view value)
{
    // A value that the reader might decode stays in the text, whose every check it takes.
    if (value.size() < kLongValue || !output_ || value.front() == 'Z')
        return appendLineValue(out_, shortName, value);
    // As keptAsItIs sees it once CR and LF are blanks.
    const bool quoted = value.front() == ' ' || value.front() == '\t' || value.front() == '\r' ||
                        value.front() == '\n' || value.back() == '\'';
    if (quoted)
        out_.push_back('\'');
    flushText();
    // The stretches between line breaks as they are, each break as a blank.
    bool breaks = false;
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t stop = std::min(value.find_first_of("\r\n", at), value.size());
        for (std::size_t piece; at < stop; at += piece) {
            piece = std::min<std::size_t>(stop - at, 1u << 30);
            output_->write(value.data() + at, static_cast<std::int32_t>(piece));
        }
        if (at < value.size()) {
            output_->write(' ');
            breaks = true;
            ++at;
        }
    }
    if (quoted)
        out_.push_back('\'');
    return breaks;
}

void SICADFormatter::flushText()
{
    if (output_)
        for (std::size_t at = 0; at < out_.size();) {
            const std::size_t piece = std::min<std::size_t>(out_.size() - at, 1u << 30);
            output_->write(out_.data() + at, static_cast<std::int32_t>(piece));
            at += piece;
        }
    out_.clear();
}

void SICADFormatter::closingBlock(const SICADFill& satz)
{
    appendText(out_, "SATZTYP ");
    appendOneLine(out_, pointer_);
    appendText(out_, "\r\n");
    for (const std::uint32_t index : satz.order()) {
        const SICADFill::Entry& field = satz.entry(index);
        if (field.name == "satz_key")
            continue;
        const std::size_t at = out_.size();
        appendOneLine(out_, field.name.size() > 5 ? std::string_view(field.name).substr(5) : std::string_view());
        const std::string shortName = out_.substr(at);
        out_.push_back(' ');
        if (lineValue(shortName, field.value))
            lineBreak(shortName);
        appendText(out_, "\r\n");
    }
}

void SICADFormatter::setPoint(SICADFill& record, const tvtCoordinate& c)
{
    // A point is mostly set into several records in a row: its text is made once (the same bits, so
    // that -0 stays -0).
    if (std::bit_cast<std::uint64_t>(c.x()) != pointBits_[0] || std::bit_cast<std::uint64_t>(c.y()) != pointBits_[1] ||
        pointX_.empty()) {
        pointBits_[0] = std::bit_cast<std::uint64_t>(c.x());
        pointBits_[1] = std::bit_cast<std::uint64_t>(c.y());
        pointX_.clear();
        sicadAppendNumber(pointX_, c.x());
        pointY_.clear();
        sicadAppendNumber(pointY_, c.y());
    }
    const std::string& x = pointX_;
    const std::string& y = pointY_;
    if (!record.has("sicad_X"))
        record.add("sicad_X", x);
    if (!record.has("sicad_Y"))
        record.add("sicad_Y", y);
    if (isBlankValue(record.value("sicad_X"))) {
        record.set("sicad_X", x);
        record.set("sicad_Y", y);
    }
    if (record.has("child_X") && isBlankValue(record.value("child_X"))) {
        record.set("child_X", x);
        if (!record.set("child_Y", y))
            record.add("child_Y", y);
    }
}

// End points of LI lines and of arcs: a point written before as a PG element is referred to by its
// ENUM alone.
void SICADFormatter::childPoints(const tvtCoordinate& start, const tvtCoordinate& end, SICADFill& childBody,
                                 const SICADFill& satz)
{
    ++level_;
    for (const tvtCoordinate& c : {start, end}) {
        const auto known = registry_.find({c.x(), c.y()});
        std::uint32_t number;
        if (known != registry_.end()) {
            number = known->second;
        } else {
            number = ++enumCounter_;
            childBody.set("child_X", "");
            setPoint(childBody, c);
        }
        const std::uint32_t saved = enumCounter_;
        enumCounter_ = number;
        elementHeader("PG");
        enumCounter_ = saved;
        if (known == registry_.end())
            attributeLines(childBody, "child", satz, {});
        shortSeparator();
    }
    --level_;
}

// End points of LY lines and open polygon rings, always written out in full.
void SICADFormatter::lineEnds(const tvtCoordinate& start, const tvtCoordinate& end, const SICADFill& childBody,
                              const SICADFill& satz)
{
    ++level_;
    if (childBody.count() == 0) {
        // Nothing but the points: their lines are written as they are.
        ++enumCounter_;
        elementHeader("PG");
        appendVertex(out_, "X ", start, "\r\nY ");
        shortSeparator();
        ++enumCounter_;
        elementHeader("PG");
        appendVertex(out_, "X ", end, "\r\nY ");
        --level_;
        return;
    }
    SICADFill& working = ends_;
    working.clear();
    working.add("child_X", "");
    working.add("child_Y", "");
    working.copyFrom(childBody);
    working.set("child_X", "");
    setPoint(working, start);
    ++enumCounter_;
    elementHeader("PG");
    attributeLines(working, "child", satz, {});
    shortSeparator();
    working.set("child_X", "");
    setPoint(working, end);
    ++enumCounter_;
    elementHeader("PG");
    attributeLines(working, "child", satz, {});
    --level_;
}

// ---------------------------------------------------------------------------------------------
// Features

// A warning to the sink, else a note of the message.
void SICADFormatter::tell(int note, const std::vector<std::string>& arguments)
{
    if (warning_) {
        warning_(note, arguments);
        return;
    }
    std::vector<tvtString> list;
    for (const std::string& argument : arguments)
        list.emplace_back(argument.c_str());
    messages_.setNote(note, list);
}

void SICADFormatter::dropped(const std::string& type, const char* what)
{
    tell(sicadNoteGeometryDropped, {type, what});
}

// Vertices the shape's precision merged with a neighbour: the shape written is not the one given.
void SICADFormatter::merged(const std::string& type, const tvuFeature::Merged& merged)
{
    if (merged.vertices > 0)
        tell(sicadNoteVerticesMerged, {std::to_string(enumCounter_), type, std::to_string(merged.vertices),
                                       std::to_string(merged.precision), std::to_string(merged.collapsed)});
}

// A value that held a line break, written with a blank in its place.
void SICADFormatter::lineBreak(std::string_view name)
{
    tell(sicadNoteLineBreak, {std::to_string(enumCounter_), written_, std::string(name)});
}

// Part of the geometry that the element kind cannot hold.
void SICADFormatter::notHeld(const std::string& what)
{
    tell(sicadNoteNotHeld, {std::to_string(enumCounter_), written_, what});
}

// The reader keeps the full element type ("PK01") in ETYP and makes its kind ("PK") the feature type:
// where the destination type is that bare kind, the element type is written again when it names an
// element of the same kind. A destination type of its own ("LY02") is the element type written.
std::string SICADFormatter::elementType(const std::string& type)
{
    std::string& full = value_;
    if (type.size() != 2 || !carriedText(carriedETYP, "ETYP", full))
        return type;
    const bool fits = full.size() >= 2 && full.compare(0, 2, type, 0, 2) == 0 &&
                      full.find_first_of(" \t=*\r\n") == std::string::npos &&
                      std::none_of(full.begin(), full.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return fits ? full : type;
}

// A feature read from SICAD carries its element type: written as another kind (an element of a kind
// the writer cannot write, made an object by the mapping), it is no longer that element, and says so.
void SICADFormatter::kindChanged()
{
    std::string& source = value_;
    if (!carriedText(carriedETYP, "ETYP", source) || source.size() < 2 ||
        written_.compare(0, 2, source, 0, 2) == 0 || source.find_first_of(" \t=*") != std::string::npos ||
        std::any_of(source.begin(), source.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return;
    tell(sicadNoteKindChanged, {std::to_string(enumCounter_), written_, source});
}

// A level or element number the feature carries as it was read from SICAD ("STU", "ENUM"): decimal
// digits only, else nothing.
bool SICADFormatter::carriedText(Carried which, const char* name, std::string& value)
{
    if (resolved_)
        return resolved_->carried[which] && featureText(resolved_->carried[which], value);
    return featureText(name, value) || featureText((std::string("sicad_") + name).c_str(), value);
}

std::optional<std::uint64_t> SICADFormatter::carriedNumber(Carried which, const char* name)
{
    std::string& text = value_;
    if (!carriedText(which, name, text))
        return std::nullopt;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return number;
}

// The members of an object follow it in the source, at a level below its own. A feature that carries
// such a level ("STU" as read from SICAD), right after its object or the members before it and with
// an element number after theirs, is written that far below the object, so that it stays a member;
// any other feature ends the objects that were open and is written at the top level.
std::uint32_t SICADFormatter::memberLevel(std::uint64_t& carriedLevel)
{
    constexpr std::uint64_t kDeepest = 1000;
    const std::optional<std::uint64_t> carried = carriedNumber(carriedSTU, "STU");
    const std::optional<std::uint64_t> number = carriedNumber(carriedENUM, "ENUM");
    const bool inOrder = !number || !lastMemberEnum_ || *number > *lastMemberEnum_;
    const bool usable = inOrder && carried && *carried <= kDeepest;
    while (!objects_.empty() && !(usable && *carried > objects_.back().carried))
        objects_.pop_back();
    lastMemberEnum_ = number;
    if (objects_.empty()) {
        carriedLevel = usable ? *carried : 1;
        return 1;
    }
    carriedLevel = *carried;
    return objects_.back().written + static_cast<std::uint32_t>(*carried - objects_.back().carried);
}

bool SICADFormatter::write(tvuFeature& feature)
{
    feature_ = &feature;
    const auto* adapter = dynamic_cast<const tvvkxFeature*>(&feature);
    engineFeature_ = adapter ? adapter->engineFeature() : nullptr;
    out_.clear();
    ++enumCounter_;
    separator();
    tvtString typeText;
    feature.getFeatureType(typeText);
    const std::string type = typeText.c_str();
    const bool object = type.compare(0, 2, "OB") == 0;
    TypePlan& typePlan = plan(type);
    resolved_ = nullptr;
    if (engineFeature_)
        resolve(typePlan);
    std::uint64_t carried = 1;
    const std::uint32_t base = memberLevel(carried);
    level_ = base;

    // Kept from one feature to the next, so that a feature costs no new lists.
    std::vector<std::string>& types = types_;
    types.clear();
    types.push_back(type);
    fillRecords(typePlan.filled, typePlan, -1, false);
    // An aggregate's parts may share a type: each part gets records of its own.
    std::vector<std::unique_ptr<Filled>> parts;
    std::vector<std::unique_ptr<tvtShape>>& shapes = shapes_;
    shapes.clear();
    feature.message().clear();
    std::unique_ptr<tvtShape> whole = feature.getShape(-1);
    // No shape with a failure behind it is geometry the feature has and the element would lose.
    // (A geometry without a coordinate, as a database's NULL arrives, has none to lose.)
    if (!whole && feature.message().code() != 0) {
        if (feature.numCoordinates() == 0)
            tell(sicadNoteNoGeometry, {std::to_string(enumCounter_), type});
        else
            tell(sicadNoteShapeUnbuilt, {std::to_string(enumCounter_), type, feature.message().text().c_str()});
    }
    merged(type, feature.merged());
    const bool aggregate = object && whole && whole->type() == tvTypeGeometryCollection;
    if (aggregate) {
        for (int n = 0;; ++n) {
            std::unique_ptr<tvtShape> shape = feature.getShape(n);
            if (!shape || n >= 100000)
                break;
            if (!featureText(("attributes{" + std::to_string(n) + "}.type").c_str(), value_)) {
                dropped(type, "aggregate part without a type");
                continue;
            }
            types.push_back(value_);
            parts.push_back(std::make_unique<Filled>());
            fillRecords(*parts.back(), plan(types.back()), n, true);
            shapes.push_back(std::move(shape));
        }
    } else if (object && whole && !whole->isEmpty()) {
        // An object of its own stands at its position.
        if (whole->type() == tvTypePoint)
            setPoint(typePlan.filled.main, whole->point());
        else
            dropped(type, tvTypeName(whole->type()).c_str());
    } else if (!object) {
        shapes.push_back(std::move(whole));
    }

    const SICADFill& satz = typePlan.filled.satz;
    for (std::size_t i = 0; i < types.size(); ++i) {
        Filled& filled = i == 0 ? typePlan.filled : *parts[i - 1];
        header_.eb.assign(1, '1');
        header_.sm.assign(1, '1');
        header_.st.assign(1, '4');
        takeHeader(filled.head, "sicad");
        if (object && types[i].compare(0, 2, "OB") != 0)
            ++level_;
        // An object's parts name their own types; the object itself keeps its full element type.
        written_ = object && i > 0 ? types[i] : elementType(types[i]);
        if (i == 0)
            kindChanged();
        elementHeader(written_);
        if (object && i == 0) {
            attributeLines(filled.main, "sicad", filled.satz, {});
            shortSeparator();
        } else {
            const tvtShape* shape = object ? shapes[i - 1].get() : shapes[0].get();
            writePart(types[i], shape, filled);
            if (level_ > base) {
                shortSeparator();
                --level_;
            }
        }
        if (object && i + 1 < types.size())
            ++enumCounter_;
    }
    if (object)
        objects_.push_back({carried, base});
    level_ = 1;
    if (satz.count() > 0)
        closingBlock(satz);
    if (out_.size() >= 2) {
        const std::size_t lastLine = out_.rfind('\n', out_.size() - 2);
        endsInsideElement_ = out_[lastLine == std::string::npos ? 0 : lastLine + 1] != '*';
    }
    flushText();
    tvGiveBackRoom(out_);
    tvGiveBackRoom(value_);
    shapes.clear();
    feature_ = nullptr;
    engineFeature_ = nullptr;
    resolved_ = nullptr;
    if (output_ && output_->hasError() && !failed_) {
        failed_ = true;
        messages_.setError(sicadNoteWriteFailed, fileName_.c_str(), output_->errorText().c_str());
    }
    return !failed_;
}

void SICADFormatter::writePart(const std::string& type, const tvtShape* shape, Filled& filled)
{
    const int kind = sicadKindCode(type);
    // A line whose vertices are all one point counts as empty, yet it has its point: its ends are there.
    if (shape && shape->type() == tvTypeLineString && static_cast<const tvtPolyline*>(shape)->numPoints() == 1) {
        writeLine(kind, static_cast<const tvtPolyline*>(shape)->vertices(), filled);
        return;
    }
    if (!shape || shape->isEmpty()) {
        attributeLines(filled.main, "sicad", filled.satz, {});
        shortSeparator();
        return;
    }
    switch (shape->type()) {
    case tvTypePoint:
        writePoint(kind, shape->point(), filled);
        return;
    case tvTypeLineString:
        writeLine(kind, static_cast<const tvtPolyline*>(shape)->vertices(), filled);
        return;
    case tvTypePolygon:
        writePolygon(*shape, filled);
        return;
    default:
        dropped(type, tvTypeName(shape->type()).c_str());
    }
}

namespace {

// A value the geometry needs: added when the layout lacks the name, set when its value is blank.
void setGeometryValue(SICADFill& record, std::string_view name, std::string_view value)
{
    if (!record.add(name, value) && isBlankValue(record.value(name)))
        record.set(name, value);
}

} // namespace

void SICADFormatter::writePoint(int kind, const tvtCoordinate& c, Filled& filled)
{
    setPoint(filled.main, c);
    switch (kind) {
    case sicadBO:
        writeArc(c, filled);
        return;
    case sicadKR: {
        std::string radius;
        if (featureValue("sicad_R", radius))
            setGeometryValue(filled.main, "sicad_R", radius);
        attributeLines(filled.main, "sicad", filled.satz, {});
        return;
    }
    case sicadPG:
        registry_.emplace(std::make_pair(c.x(), c.y()), enumCounter_);
        attributeLines(filled.main, "sicad", filled.satz, {});
        return;
    default:
        setPoint(filled.childBody, c);
        attributeLines(filled.main, "sicad", filled.satz, {});
        shortSeparator();
    }
}

// An arc about its centre: its radius and sweep lines, then its end points from the radius, the start
// angle and the sweep. The reader gives an arc its start angle counter-clockwise and its sweep as a
// length; a negative start angle then tells a clockwise arc, which is written clockwise again so that
// it reads back with the same start angle.
void SICADFormatter::writeArc(const tvtCoordinate& centre, Filled& filled)
{
    double radius = 0.0, start = 0.0, sweep = 0.0;
    const bool known = featureNumber({"sicad_R", "R", "vkx_geomattr{0}.R"}, radius) &&
                       featureNumber({"start_angle", "SICAD_STA", "vkx_geomattr{0}.SICAD_STA"}, start) &&
                       featureNumber({"sicad_W", "W", "vkx_geomattr{0}.W"}, sweep);
    std::string text;
    if (featureValue("sicad_R", text))
        setGeometryValue(filled.main, "sicad_R", text);
    if (start < 0.0 && sweep > 0.0) {
        start += sweep;
        sweep = -sweep;
        filled.main.add("sicad_W", "");
        filled.main.set("sicad_W", sicadFormat(sweep));
    } else if (featureValue("sicad_W", text)) {
        setGeometryValue(filled.main, "sicad_W", text);
    }
    attributeLines(filled.main, "sicad", filled.satz, {});
    shortSeparator();
    tvtCArc arc;
    // An arc in degrees is a small one: its ends are told apart as finely as the coordinates.
    arc.setPrecision(tvFittedPrecision(std::max(std::fabs(centre.x()), std::fabs(centre.y())), arc.precision()));
    if (!known || !arc.setByAngles(centre, radius, start, sweep)) {
        notHeld("the end points of its arc (radius, start angle or sweep missing or unusable)");
        return;
    }
    childPoints(arc.startPoint(), arc.endPoint(), filled.childBody, filled.satz);
}

// The centre of an arc stroked into fewer than three inner points, whose circle is the one through its
// ends and middle point: unless the feature carries the arc's radius and the ends with that radius
// give the same arc. Then they give its centre exactly: a middle point rounded where it was written (to
// the millimetre in a transfer file) moves the circle by as much. Kept to the micrometre, as the
// writer's coordinates are. (With more inner points, which lie on the circle, their circle holds.)
tvtCoordinate SICADFormatter::strokedArcCentre(const SICADArcFit& fit, const tvtCoordinate& start,
                                               const tvtCoordinate& end)
{
    double radius = 0.0;
    if (featureNumber({"sicad_R", "R", "vkx_geomattr{0}.R"}, radius)) {
        const double tolerance = 0.01 * radius + 0.001;
        const std::optional<SICADPoint> exact =
            sicadCentreFromEnds({start.x(), start.y()}, {end.x(), end.y()}, radius, fit.sweep);
        if (exact && std::fabs(radius - fit.radius) <= tolerance &&
            std::hypot(exact->x - fit.centre.x, exact->y - fit.centre.y) <= tolerance)
            return tvtCoordinate(std::round(exact->x * 1e6) / 1e6, std::round(exact->y * 1e6) / 1e6);
    }
    return tvtCoordinate(fit.centre.x, fit.centre.y);
}

// A stroked arc reaches the writer as a line: it is written as the arc it was stroked from, with its
// first and last vertex as end points, so that reading strokes it again.
void SICADFormatter::writeStrokedArc(const std::vector<tvtCoordinate>& vertices, Filled& filled)
{
    const std::optional<SICADArcFit> fit = sicadArcThrough(plainPoints(vertices));
    if (fit) {
        setPoint(filled.main, vertices.size() < 5 ? strokedArcCentre(*fit, vertices.front(), vertices.back())
                                                  : tvtCoordinate(fit->centre.x, fit->centre.y));
        std::string radius;
        if (!featureValue("sicad_R", radius))
            radius = sicadFormat(fit->radius);
        setGeometryValue(filled.main, "sicad_R", radius);
        // The reader keeps the sweep's length; its direction is the line's.
        double length = std::fabs(fit->sweep);
        if (featureNumber({"sicad_W", "W", "vkx_geomattr{0}.W"}, length) &&
            !(std::fabs(std::fabs(length) - std::fabs(fit->sweep)) <= std::max(1e-3, fit->sweepTolerance)))
            length = std::fabs(fit->sweep);
        const double sweep = fit->sweep < 0.0 ? -std::fabs(length) : std::fabs(length);
        filled.main.add("sicad_W", "");
        filled.main.set("sicad_W", sicadFormat(sweep));
    } else if (vertices.size() > 2) {
        notHeld(std::to_string(vertices.size() - 2) + " inner vertices of a line that is no arc");
    }
    attributeLines(filled.main, "sicad", filled.satz, {});
    shortSeparator();
    childPoints(vertices.front(), vertices.back(), filled.childBody, filled.satz);
}

void SICADFormatter::writeLine(int kind, const std::vector<tvtCoordinate>& vertices, Filled& filled)
{
    if (vertices.empty()) {
        dropped(written_, "LINESTRING");
        return;
    }
    const bool closed = vertices.size() > 2 && vertices.front().x() == vertices.back().x() &&
                        vertices.front().y() == vertices.back().y();
    if (kind == sicadBO) {
        writeStrokedArc(vertices, filled);
        return;
    }
    if (kind == sicadLI) {
        // An LI element is the straight line between its two end points.
        if (vertices.size() > 2)
            notHeld(std::to_string(vertices.size() - 2) + " inner vertices of its line");
        // The line's own attribute lines come before its end points, where a reader takes them as the
        // line's.
        attributeLines(filled.main, "sicad", filled.satz, {});
        shortSeparator();
        takeHeader(filled.childHead, "child");
        childPoints(vertices.front(), vertices.back(), filled.childBody, filled.satz);
        return;
    }
    if (kind == sicadLY || kind == sicadSN) {
        std::span<const tvtCoordinate> inner;
        if (closed)
            inner = vertices;
        else if (vertices.size() > 2)
            inner = std::span<const tvtCoordinate>(vertices).subspan(1, vertices.size() - 2);
        attributeLines(filled.main, "sicad", filled.satz, inner);
        shortSeparator();
        takeHeader(filled.childHead, "child");
        if (!closed)
            lineEnds(vertices.front(), vertices.back(), filled.childBody, filled.satz);
        return;
    }
    attributeLines(filled.main, "sicad", filled.satz, {});
    shortSeparator();
    dropped(written_, "LINESTRING");
}

// An area's label point is its centroid; a ring without area (its vertices on one line) has none, and is
// labelled at the middle of its extent, which lies on it: no point is made up where the area is not.
tvtCoordinate SICADFormatter::labelPoint(const tvtPolygon& polygon)
{
    if (polygon.numRings() > 0 && polygon.ring(0).area() != 0.0)
        return polygon.centroid();
    const tvtBoundingBox& box = polygon.boundingBox();
    return tvtCoordinate((box.minX() + box.maxX()) / 2, (box.minY() + box.maxY()) / 2);
}

void SICADFormatter::writePolygon(const tvtShape& shape, Filled& filled)
{
    const auto& polygon = static_cast<const tvtPolygon&>(shape);
    setPoint(filled.main, labelPoint(polygon));
    attributeLines(filled.main, "sicad", filled.satz, {});
    if (!filled.childBody.add("child_FLD", ""))
        filled.childBody.set("child_FLD", "");
    takeHeader(filled.childHead, "child");
    for (std::uint32_t r = 0; r < polygon.numRings(); ++r) {
        // A ring keeps the way round it came in.
        std::vector<tvtCoordinate> vertices = polygon.ring(r).vertices();
        if (polygon.ring(r).isReversed())
            std::reverse(vertices.begin(), vertices.end());
        ++enumCounter_;
        shortSeparator();
        ++level_;
        elementHeader("LY");
        attributeLines(filled.childBody, "child", filled.satz, vertices);
        const bool closed = !vertices.empty() && vertices.front().x() == vertices.back().x() &&
                            vertices.front().y() == vertices.back().y();
        if (!closed && !vertices.empty())
            lineEnds(vertices.front(), vertices.back(), filled.childBody, filled.satz);
        --level_;
    }
}

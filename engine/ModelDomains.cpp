#include "ModelDomains.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vkxengine {

namespace {

bool isLetter(unsigned char c)
{
    // Bytes beyond ASCII are letters of a Latin-1 or UTF-8 name.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    size_t at() const { return at_; }
    unsigned char byte(size_t offset = 0) const
    {
        return at_ + offset < text_.size() ? static_cast<unsigned char>(text_[at_ + offset]) : 0;
    }

    // Blanks, line ends, comments and explanations; inside an explanation a comment runs to the end of
    // its line, past a "//" there.
    void skipSpace()
    {
        while (!atEnd()) {
            if (byte() == ' ' || byte() == '\t' || byte() == '\r' || byte() == '\n')
                ++at_;
            else if (byte() == '!' && byte(1) == '!')
                skipComment();
            else if (byte() == '/' && byte(1) == '/')
                skipExplanation();
            else
                return;
        }
    }

    // A name (letters, digits, "_"), or "" where none starts.
    std::string_view name()
    {
        if (!isLetter(byte()))
            return {};
        const size_t start = at_;
        while (isLetter(byte()) || isDigit(byte()) || byte() == '_')
            ++at_;
        return text_.substr(start, at_ - start);
    }

    // A number as a model writes one: a sign, digits, a decimal point and digits, a scaling ("S" and
    // an exponent); false, and nothing read, where none stands.
    bool number(DomainBound& bound)
    {
        const size_t start = at_;
        size_t n = byte() == '+' || byte() == '-' ? 1 : 0;
        const size_t whole = digits(n);
        if (whole == 0)
            return false;
        n += whole;
        int decimals = 0;
        if (byte(n) == '.' && digits(n + 1) > 0) {
            decimals = int(digits(n + 1));
            n += 1 + size_t(decimals);
        }
        std::string spelled(text_.substr(start, n));
        if (byte(n) == 'S') {
            const size_t sign = byte(n + 1) == '+' || byte(n + 1) == '-' ? 1 : 0;
            if (const size_t exponent = digits(n + 1 + sign); exponent > 0) {
                spelled += "e" + std::string(text_.substr(start + n + 1, sign + exponent));
                n += 1 + sign + exponent;
            }
        }
        if (isLetter(byte(n)) || isDigit(byte(n)) || byte(n) == '_')
            return false;
        const char* first = spelled.data() + (spelled[0] == '+' ? 1 : 0);
        double value = 0;
        if (std::from_chars(first, spelled.data() + spelled.size(), value).ec != std::errc() ||
            !std::isfinite(value))
            return false;
        bound = {start, n, value, decimals};
        at_ += n;
        return true;
    }

    void step() { ++at_; }
    void moveTo(size_t at) { at_ = at; }

private:
    size_t digits(size_t offset) const
    {
        size_t n = 0;
        while (isDigit(byte(offset + n)))
            ++n;
        return n;
    }
    void skipComment()
    {
        const size_t end = text_.find('\n', at_);
        at_ = end == std::string_view::npos ? text_.size() : end;
    }
    void skipExplanation()
    {
        at_ += 2;
        while (!atEnd()) {
            if (byte() == '/' && byte(1) == '/') {
                at_ += 2;
                return;
            }
            if (byte() == '!' && byte(1) == '!')
                skipComment();
            else
                ++at_;
        }
    }

    std::string_view text_;
    size_t at_ = 0;
};

// The bounds after COORD2 or COORD3; false, and the cursor back where it was, where they are not all
// numbers.
bool readBounds(Cursor& cursor, CoordinateDomain& domain)
{
    const size_t start = cursor.at();
    for (int i = 0; i < 2 * domain.axes; ++i) {
        cursor.skipSpace();
        DomainBound bound;
        if (!cursor.number(bound)) {
            cursor.moveTo(start);
            return false;
        }
        domain.bounds.push_back(bound);
    }
    return true;
}

} // namespace

std::string CoordinateDomain::text(std::string_view model) const
{
    std::string text;
    for (size_t i = 0; i < bounds.size(); ++i) {
        if (i > 0)
            text += i == size_t(axes) ? " .. " : " ";
        text += model.substr(bounds[i].at, bounds[i].length);
    }
    return text;
}

std::vector<CoordinateDomain> coordinateDomains(std::string_view model)
{
    std::vector<CoordinateDomain> domains;
    Cursor cursor(model);
    for (cursor.skipSpace(); !cursor.atEnd(); cursor.skipSpace()) {
        const std::string_view name = cursor.name();
        if (name.empty()) {
            // A number is passed whole, so that no name is seen in its scaling.
            if (DomainBound skipped; !cursor.number(skipped))
                cursor.step();
            continue;
        }
        if (name != "COORD2" && name != "COORD3")
            continue;
        CoordinateDomain domain;
        domain.axes = name == "COORD2" ? 2 : 3;
        if (readBounds(cursor, domain))
            domains.push_back(std::move(domain));
    }
    return domains;
}

std::string boundText(double value, int decimals, bool up)
{
    const double scale = std::pow(10.0, decimals);
    // Rounded outward strictly: a transformed coordinate at the edge of the source's domain carries
    // the same arithmetic as the bound and must stay inside it. Only a value that is its decimals but
    // for their binary representation (a few units of its last binary digit) is taken as it is.
    const double scaled = value * scale;
    const double nearest = std::nearbyint(scaled);
    const double unit = std::nextafter(std::fabs(value), HUGE_VAL) - std::fabs(value);
    const bool noise = std::fabs(value - nearest / scale) <= 4 * unit;
    // (+ 0.0: no bound is written "-0")
    const double rounded = (noise ? nearest : up ? std::ceil(scaled) : std::floor(scaled)) + 0.0;
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof text, rounded / scale, std::chars_format::fixed, decimals);
    return std::string(text, written.ptr);
}

std::string withBounds(std::string_view model, const std::vector<CoordinateDomain>& domains,
                       const std::vector<std::vector<std::string>>& texts)
{
    std::string result;
    size_t from = 0;
    for (size_t d = 0; d < domains.size() && d < texts.size(); ++d)
        for (size_t b = 0; b < domains[d].bounds.size() && b < texts[d].size(); ++b) {
            const DomainBound& bound = domains[d].bounds[b];
            result += model.substr(from, bound.at - from);
            result += texts[d][b];
            from = bound.at + bound.length;
        }
    result += model.substr(from);
    return result;
}

} // namespace vkxengine

/*
 * Checks a FACTORY_DEF line against a fixed table of factory kinds and turns it into a
 * FactoryDefinition, or answers with the reason it is refused; an empty text means success
 * throughout. The words are cut into clauses at each clause keyword, and each clause is checked by
 * its position and word count before its values are stored. A definition text with "|||"
 * separators is first brought into the same words, so both forms go through one parser. A separate
 * check on the raw line looks for function calls, which the parser itself does not notice.
 */
#include "FactoryDefinition.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vkxengine {

namespace {

// What one kind accepts: its output tags, its valueless flags and whether it may group. INPUT and
// OUTPUT are not listed, since kindHasClause grants them to every kind.
struct KindClauses {
    std::string_view kind;
    std::vector<std::string_view> outputs;
    std::vector<std::string_view> flags;
    bool groupBy;
};

const std::array<KindClauses, 3>& kinds()
{
    // Built once and kept for the whole run, so the pointers kindOf hands out into it stay good.
    static const std::array<KindClauses, 3> table = {{
        {"PolygonFactory", {"POLYGON", "LINE"}, {"END_NODED", "VERTEX_NODED"}, true},
        {"DonutFactory", {"DONUT", "LINE", "PIP", "POINT", "POLYGON"}, {"DROP_HOLES"}, true},
        {"PIPComponentsFactory", {"POINT", "POLYGON"}, {}, false},
    }};
    return table;
}

const KindClauses* kindOf(std::string_view name)
{
    for (const KindClauses& k : kinds())
        if (equalsIgnoreCase(k.kind, name))
            return &k;
    return nullptr;
}

bool among(const std::vector<std::string_view>& words, std::string_view word)
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return equalsIgnoreCase(w, word); });
}

// A clause keyword of any kind this engine runs: a clause ends where the next one starts, and one the
// kind does not have is named as such.
bool startsClause(std::string_view word)
{
    for (const KindClauses& k : kinds())
        if (among(k.flags, word))
            return true;
    return equalsIgnoreCase(word, "INPUT") || equalsIgnoreCase(word, "OUTPUT") || equalsIgnoreCase(word, "GROUP_BY");
}

// Narrower than startsClause, which knows the flags of all kinds: DROP_HOLES ends a clause on a
// PolygonFactory line too, but is then refused here, as is GROUP_BY for PIPComponentsFactory.
bool kindHasClause(const KindClauses& kind, std::string_view word)
{
    return equalsIgnoreCase(word, "INPUT") || equalsIgnoreCase(word, "OUTPUT") ||
           (kind.groupBy && equalsIgnoreCase(word, "GROUP_BY")) || among(kind.flags, word);
}

std::string upper(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The words of the clause that starts at i, up to the next clause.
size_t clauseEnd(const Words& words, size_t i)
{
    // Starting behind the keyword makes each clause at least one word long, so the parser's loop
    // always moves on.
    size_t end = i + 1;
    while (end < words.size() && !startsClause(words[end]))
        ++end;
    return end;
}

std::string typeProblem(const std::string& type)
{
    if (type == "*")
        return "it takes no \"*\" for all feature types";
    return {};
}

std::string functionCall(std::string_view line)
{
    for (size_t at = line.find('@'); at != std::string_view::npos; at = line.find('@', at + 1)) {
        size_t end = at + 1;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
            ++end;
        if (end > at + 1 && end < line.size() && line[end] == '(')
            return std::string(line.substr(at, end - at));
    }
    return {};
}

} // namespace

bool FactoryDefinition::hasFlag(std::string_view flag) const
{
    return std::any_of(flags.begin(), flags.end(), [&](const std::string& f) { return equalsIgnoreCase(f, flag); });
}

// The pointer leads into outputs, so adding an output may leave it dangling.
const FactoryOutput* FactoryDefinition::output(std::string_view tag) const
{
    for (const FactoryOutput& o : outputs)
        if (equalsIgnoreCase(o.tag, tag))
            return &o;
    return nullptr;
}

// On a refusal the definition stays filled up to the clause at fault, so callers go by the
// returned text.
std::string parseFactoryLine(const Words& words, FactoryDefinition& definition)
{
    definition = FactoryDefinition{};
    if (words.size() < 3)
        return "a FACTORY_DEF line names the reader keyword (or *) and the factory";
    definition.scope = words[1];
    const KindClauses* kind = kindOf(words[2]);
    // The kinds are spelled out in this message, so a new row in kinds() has to be added here as
    // well.
    if (!kind)
        return "this engine runs no " + words[2] + ", only PolygonFactory, DonutFactory and PIPComponentsFactory";
    // Set before any clause is read: lineNotCarriedOut tells by a non-empty kind that the factory
    // is known and only a clause failed.
    definition.kind = std::string(kind->kind);
    for (size_t i = 3; i < words.size();) {
        const std::string& keyword = words[i];
        if (!kindHasClause(*kind, keyword))
            return "the " + definition.kind + " has no clause " + keyword;
        const size_t end = clauseEnd(words, i);
        // The keyword is clause[0], so "INPUT FEATURE_TYPE A" counts three words and its type is
        // clause[2].
        const Words clause(words.begin() + long(i), words.begin() + long(end));
        i = end;
        if (equalsIgnoreCase(keyword, "INPUT")) {
            if (clause.size() < 3 || !equalsIgnoreCase(clause[1], "FEATURE_TYPE"))
                return "its INPUT clause names no FEATURE_TYPE";
            if (clause.size() > 3)
                return "its INPUT clause of " + clause[2] + " tests attributes, which this engine does not do";
            if (const std::string problem = typeProblem(clause[2]); !problem.empty())
                return "its INPUT clause: " + problem;
            definition.inputs.push_back(clause[2]);
        } else if (equalsIgnoreCase(keyword, "OUTPUT")) {
            if (clause.size() < 4 || !equalsIgnoreCase(clause[2], "FEATURE_TYPE"))
                return "an OUTPUT clause names no tag and FEATURE_TYPE";
            if (!among(kind->outputs, clause[1]))
                return "the " + definition.kind + " has no output " + clause[1];
            if (definition.output(clause[1]))
                return "its output " + clause[1] + " is given twice";
            if (const std::string problem = typeProblem(clause[3]); !problem.empty())
                return "its output " + clause[1] + ": " + problem;
            // Four words are the keyword, tag, FEATURE_TYPE and type; the rest must be pairs. Six
            // words hold one setting, five leave an attribute without its value. The size check
            // above keeps the subtraction from wrapping.
            if ((clause.size() - 4) % 2 != 0)
                return "its output " + clause[1] + " sets an attribute without a value";
            FactoryOutput output{upper(clause[1]), clause[3], {}};
            for (size_t k = 4; k + 1 < clause.size(); k += 2)
                output.settings.emplace_back(clause[k], clause[k + 1]);
            definition.outputs.push_back(std::move(output));
        } else if (equalsIgnoreCase(keyword, "GROUP_BY")) {
            if (clause.size() < 2)
                return "its GROUP_BY names no attribute";
            // Appended, so several GROUP_BY clauses add up, as several INPUT clauses do, while a
            // second OUTPUT of the same tag is refused.
            definition.groupBy.insert(definition.groupBy.end(), clause.begin() + 1, clause.end());
        } else {
            // Only flags get here, as kindHasClause has turned away every other word.
            if (clause.size() > 1)
                return "its flag " + keyword + " takes no value, but has " + clause[1];
            definition.flags.push_back(upper(keyword));
        }
    }
    if (definition.inputs.empty())
        return "it has no INPUT clause";
    return {};
}

Words factoryLineWords(std::string_view definition, const std::string& readerKeyword)
{
    Words words{"FACTORY_DEF", readerKeyword};
    // The bound includes the size, so a text ending in "|||" gives one last empty piece, which
    // substr allows. For "A|||B" start goes 0, 4, 8 and the loop ends, 8 being past the size of 5.
    for (size_t start = 0; start <= definition.size();) {
        size_t end = definition.find("|||", start);
        if (end == std::string_view::npos)
            end = definition.size();
        for (std::string& word : splitWords(definition.substr(start, end - start)))
            words.push_back(std::move(word));
        start = end + 3;
    }
    return words;
}

// Both arguments are the same line, once split and once raw. Lines other than FACTORY_DEF are
// tested for function calls alone.
std::string lineNotCarriedOut(const Words& words, std::string_view line)
{
    std::string problem;
    if (!words.empty() && equalsIgnoreCase(words.front(), "FACTORY_DEF")) {
        FactoryDefinition definition;
        problem = parseFactoryLine(words, definition);
        // With a kind it runs, a function among its clauses is the first thing to say.
        if (!definition.kind.empty() && !functionCall(line).empty())
            problem.clear();
    }
    // Joined to a problem still standing, such as an unknown kind, so that one message gives both
    // reasons.
    if (const std::string call = functionCall(line); !call.empty())
        problem += (problem.empty() ? "" : ", and ") + std::string("this engine evaluates no functions: the line calls ") + call;
    return problem;
}

} // namespace vkxengine

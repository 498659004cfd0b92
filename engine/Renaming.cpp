/*
 * Turns renaming and split lines into two maps keyed by source type, and changes features by them.
 * addAll picks the lines by keyword and hands them to add or addSplit; line and splitLine write
 * the same word order back as text. For a feature, split has to run before apply, because apply
 * looks up its renaming by the type that split may just have changed.
 */
#include "Renaming.h"

#include "WordLines.h"
#include "tvvkxString.h"

#include <algorithm>

namespace vkxengine {

bool Renamings::add(const Words& line, std::string& error)
{
    // Keyword, source type and destination type make three words and each pair adds two, so a
    // well-formed line has an odd count: "VKX_RENAME road street id key" has five words and one
    // pair, while four words would leave an attribute without a partner.
    if (line.size() < 3 || line.size() % 2 == 0 || line[1].empty() || line[2].empty()) {
        error = std::string("A ") + kRenameKeyword +
                " line needs a source type, a destination type and pairs of source and destination "
                "attribute: " +
                (line.size() > 1 ? line[1] : std::string("(no type)"));
        return false;
    }
    Renaming renaming{line[2], {}};
    for (size_t i = 3; i + 1 < line.size(); i += 2) {
        if (line[i].empty() || line[i + 1].empty()) {
            error = std::string("A ") + kRenameKeyword + " line of " + line[1] + " names an empty attribute";
            return false;
        }
        renaming.pairs.emplace_back(line[i], line[i + 1]);
    }
    // Stored only after every pair has passed, so a refused line leaves an earlier renaming of the
    // type in place. The assignment replaces that renaming whole; pairs of two lines are not
    // merged.
    byType_[line[1]] = std::move(renaming);
    return true;
}

bool Renamings::addSplit(const Words& line, std::string& error)
{
    if (line.size() < 3 || line.size() % 2 == 0 || line[1].empty() || line[2].empty()) {
        error = std::string("A ") + kSplitKeyword +
                " line needs a source type, an attribute and pairs of a value and the type its features "
                "become: " +
                (line.size() > 1 ? line[1] : std::string("(no type)"));
        return false;
    }
    Split split{line[2], {}};
    for (size_t i = 3; i + 1 < line.size(); i += 2) {
        // Only the type must be non-empty. An empty value is accepted and matches a feature whose
        // attribute holds empty text. When a value is repeated in the line, its last type wins.
        if (line[i + 1].empty()) {
            error = std::string("A ") + kSplitKeyword + " line of " + line[1] + " names an empty type";
            return false;
        }
        split.types[line[i]] = line[i + 1];
    }
    splits_[line[1]] = std::move(split);
    return true;
}

bool Renamings::addAll(const WordLines& lines, std::string& error)
{
    // Keywords match in any case, and other lines are passed over. The first malformed line ends
    // the loop with its reason in error; lines added before it stay in effect.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (equalsIgnoreCase(lines.keyword(i), kRenameKeyword) && !add(lines[i], error))
            return false;
        if (equalsIgnoreCase(lines.keyword(i), kSplitKeyword) && !addSplit(lines[i], error))
            return false;
    }
    return true;
}

const Renaming* Renamings::find(const std::string& sourceType) const
{
    // The result points into the map, so it must not outlive this object, and a later line for the
    // same type changes what it points to.
    const auto found = byType_.find(sourceType);
    return found == byType_.end() ? nullptr : &found->second;
}

std::string Renamings::line(const std::string& sourceType, const Renaming& renaming)
{
    std::string text = std::string(kRenameKeyword) + " " + mappingWord(sourceType) + " " +
                       mappingWord(renaming.destinationType);
    for (const auto& [from, to] : renaming.pairs)
        text += " " + mappingWord(from) + " " + mappingWord(to);
    return text;
}

std::string Renamings::splitLine(const std::string& sourceType, const std::string& attribute,
                                 const std::vector<std::pair<std::string, std::string>>& types)
{
    std::string text = std::string(kSplitKeyword) + " " + mappingWord(sourceType) + " " + mappingWord(attribute);
    for (const auto& [value, type] : types)
        text += " " + mappingWord(value) + " " + mappingWord(type);
    return text;
}

void Renamings::split(EngineFeature& feature) const
{
    // With no split lines at all, the feature's type is not even looked up.
    const Split* split = splits_.empty() ? nullptr : findSplit(feature.featureType());
    tvvkxString value;
    if (!split || !feature.getAttribute(split->attribute.c_str(), value))
        return;
    // The value is compared as exact text, case included.
    if (const auto type = split->types.find(value.c_str()); type != split->types.end())
        feature.setFeatureType(type->second.c_str());
}

const Split* Renamings::findSplit(const std::string& sourceType) const
{
    const auto found = splits_.find(sourceType);
    return found == splits_.end() ? nullptr : &found->second;
}

void Renamings::apply(EngineFeature& feature) const
{
    const Renaming* renaming = find(feature.featureType());
    if (!renaming)
        return;
    // Every pair reads the values as they came: a destination may be another pair's source ("a b" to
    // "a_b" while "a_b" goes to "a_b_1").
    EngineFeature sources;
    // The type goes in as an ordinary attribute, so the copy loop below needs no special case for
    // it. The loop that follows skips that name, or an attribute of the feature called the same
    // would replace the type.
    sources.setAttribute(kFeatureTypeSource, feature.featureType().c_str());
    for (const auto& pair : renaming->pairs)
        if (pair.first != kFeatureTypeSource)
            sources.copyAttribute(feature, pair.first, pair.first);
    // Removal comes before copying and spares names that are also destinations. With the pairs a
    // to b and b to c, a is removed and b is kept; then b receives the old a and c the old b, both
    // from the snapshot.
    for (const auto& pair : renaming->pairs) {
        const bool alsoTarget = std::any_of(renaming->pairs.begin(), renaming->pairs.end(),
                                            [&](const auto& other) { return other.second == pair.first; });
        if (!alsoTarget)
            feature.removeAttribute(pair.first);
    }
    for (const auto& [from, to] : renaming->pairs)
        feature.copyAttribute(sources, from, to);
    feature.setFeatureType(renaming->destinationType.c_str());
}

} // namespace vkxengine

#pragma once
// The engine's renaming line, written by generation and accepted in a hand-written mapping file:
//
//   VKX_RENAME <source type> <destination type> {<source attribute> <destination attribute>}
//
// Every feature of the source type reaches the writer as the destination type. Each pair gives the
// source attribute's value (of its kind, as the feature came: a destination may be another pair's
// source) to the destination name; a source attribute named in a pair and not itself a destination
// goes, so that a pair renames, and one source attribute in several pairs gives its value to several
// names. The source attribute "vkx_feature_type" stands for
// the source type, so that a pair can keep it as a value. Attributes named in no pair stay as they
// are. Of several lines for one source type the last one counts.
//
// The engine's split line, written by generation and accepted in a hand-written mapping file too:
//
//   VKX_SPLIT <source type> <attribute> {<value> <type>}
//
// A feature of the source type whose attribute holds one of the values becomes a feature of the type
// paired with that value before the renaming lines apply, so that the tables a format of fewer types
// put together (SICAD's element kinds, their tables kept in SOURCE_TYPE) come apart again. A feature
// whose attribute holds none of the values stays of its type. Of several lines for one source type the
// last one counts.

#include "EngineFeature.h"
#include "Text.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vkxengine {

class WordLines;

inline constexpr const char* kRenameKeyword = "VKX_RENAME";
inline constexpr const char* kSplitKeyword = "VKX_SPLIT";
inline constexpr const char* kFeatureTypeSource = "vkx_feature_type";

struct Renaming {
    std::string destinationType;
    std::vector<std::pair<std::string, std::string>> pairs; // source attribute, destination attribute
};

struct Split {
    std::string attribute;
    std::map<std::string, std::string> types; // value -> the type its features become
};

class Renamings {
public:
    // False, with the reason, for a line of the keyword that is not of the form.
    bool add(const Words& line, std::string& error);
    bool addSplit(const Words& line, std::string& error);
    // Every VKX_RENAME and VKX_SPLIT line of the mapping file.
    bool addAll(const WordLines& lines, std::string& error);
    const Renaming* find(const std::string& sourceType) const;
    bool empty() const { return byType_.empty() && splits_.empty(); }
    // The line that states the renaming, in the mapping file's words.
    static std::string line(const std::string& sourceType, const Renaming& renaming);
    // The line that states the split, in the mapping file's words.
    static std::string splitLine(const std::string& sourceType, const std::string& attribute,
                                 const std::vector<std::pair<std::string, std::string>>& types);

    // Gives the feature the type its split line pairs with its attribute's value.
    void split(EngineFeature& feature) const;
    const Split* findSplit(const std::string& sourceType) const;
    // Renames the feature when a line names its type.
    void apply(EngineFeature& feature) const;

private:
    std::map<std::string, Renaming> byType_;
    std::map<std::string, Split> splits_;
};

} // namespace vkxengine

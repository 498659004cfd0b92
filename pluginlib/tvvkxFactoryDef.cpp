/*
 * Composes one-line text definitions of the engine's factories and stores them as feature
 * attributes. build picks a row of the factoryKinds table by number and copies its clauses into
 * the object; compose pairs the caller's values with those clauses by index and joins name,
 * inputs, keywords and outputs, in that order, with separators; submit sets the line on a feature
 * and empties the caller's three lists. build must run before submit, and its choice holds for
 * further submits until the next build.
 */
#include "tvvkxFactoryDef.h"

#include <algorithm>
#include <initializer_list>

#include "tvuFeature.h"
#include "tvvkxConsole.h"
#include "vkxinterfaces.h"

namespace {

// The engine's clause vocabulary, as the engine expects it: a clause that takes a value ends in a blank,
// a flag keyword does not.
struct FactoryKind {
    // The lists do not own their strings: they point at arrays that live as long as the table
    // because each row is brace-initialised in place. A constructor that took the lists and copied
    // them would leave them pointing at arrays already gone.
    const char* name;
    std::initializer_list<const char*> inputs;
    std::initializer_list<const char*> outputs;
    std::initializer_list<const char*> keywords;
};

// The row index is the kind number passed to build: 0 is AggregateFactory, 1 ArcFactory, 4
// ClippingFactory. Moving or inserting a row changes what existing numbers mean, and an added row
// needs a larger kindCount. Order within a row counts as much, since value i goes with clause i:
// for ClippingFactory the first input is the clipper, the second the clippee.
const FactoryKind factoryKinds[tvvkxFactoryDef::kindCount] = {
    {"AggregateFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT AGGREGATE FEATURE_TYPE ", "OUTPUT SINGLETON FEATURE_TYPE "},
     {"LIST_NAME ", "GROUP_BY "}},
    {"ArcFactory", {"INPUT FEATURE_TYPE "}, {"OUTPUT LINE FEATURE_TYPE "}, {"GROUP_BY ", "END_NODED", "VERTEX_NODED"}},
    {"BoundingBoxFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT ORIGINAL FEATURE_TYPE ", "OUTPUT BOUNDING_BOX FEATURE_TYPE "},
     {"GROUP_BY "}},
    {"ChoppingFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT UNTOUCHED FEATURE_TYPE ", "OUTPUT CHOPPED FEATURE_TYPE "},
     {"MAX_VERTICES ", "CHOP_POLYGONS"}},
    {"ClippingFactory",
     {"INPUT CLIPPER FEATURE_TYPE ", "INPUT CLIPPEE FEATURE_TYPE "},
     {"OUTPUT CLIPPED_INSIDE FEATURE_TYPE ", "OUTPUT CLIPPED_OUTSIDE FEATURE_TYPE ", "OUTPUT INSIDE FEATURE_TYPE ",
      "OUTPUT OUTSIDE FEATURE_TYPE ", "OUTPUT NONPOLY_CLIPPER FEATURE_TYPE ", "OUTPUT EXTRA_CLIPPER FEATURE_TYPE "},
     {}},
    {"CloseFactory",
     {"INPUT SHARED_BOUNDARY FEATURE_TYPE ", "INPUT INSIDE_POINT FEATURE_TYPE ", "INPUT BOUNDARY FEATURE_TYPE "},
     {"OUTPUT INSIDE_POINT FEATURE_TYPE ", "OUTPUT SHARED_BOUNDARY FEATURE_TYPE ", "OUTPUT PIP FEATURE_TYPE ",
      "OUTPUT LINE FEATURE_TYPE ", "OUTPUT POLYGON FEATURE_TYPE "},
     {"GROUP_BY ", "END_NODED", "VERTEX_NODED"}},
    {"CommonSegmentFactory",
     {"INPUT BASE FEATURE_TYPE ", "INPUT CANDIDATE FEATURE_TYPE "},
     {"OUTPUT OVERLAP FEATURE_TYPE ", "OUTPUT NO_OVERLAP FEATURE_TYPE ", "OUTPUT BASE FEATURE_TYPE "},
     {"GROUP_BY "}},
    {"ConnectionFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT POINT FEATURE_TYPE ", "OUTPUT LINE FEATURE_TYPE ", "OUTPUT POLYGON FEATURE_TYPE ",
      "OUTPUT BAD_INPUT FEATURE_TYPE "},
     {"BREAK_BEFORE_FIELD_CHANGE ", "BREAK_AFTER_FIELD_CHANGE ", "FEATURE_CONNECTION ORDERED",
      "FEATURE_CONNECTION NODED", "END_CURRENT_WHEN ", "START_NEW_WHEN ", "CLOSE_WHEN "}},
    {"ConvexHullFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT ORIGINAL FEATURE_TYPE ", "OUTPUT CONVEX_HULL FEATURE_TYPE "},
     {"GROUP_BY ", "END_NODED", "VERTEX_NODED"}},
    {"CreationFactory", {"( 2D_GEOMETRY ", "( 3D_GEOMETRY "}, {"OUTPUT FEATURE_TYPE "}, {"COORDINATE_SYSTEM "}},
    {"DeaggregateFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT DONUT FEATURE_TYPE ", "OUTPUT LINE FEATURE_TYPE ", "OUTPUT PIP FEATURE_TYPE ",
      "OUTPUT POINT FEATURE_TYPE ", "OUTPUT POLYGON FEATURE_TYPE "},
     {"LIST_NAME "}},
    {"DonutFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT DONUT FEATURE_TYPE ", "OUTPUT LINE FEATURE_TYPE ", "OUTPUT PIP FEATURE_TYPE ",
      "OUTPUT POINT FEATURE_TYPE ", "OUTPUT POLYGON FEATURE_TYPE "},
     {"DROP_HOLES ", "GROUP_BY "}},
    {"DonutHoleFactory", {"INPUT FEATURE_TYPE "}, {"OUTPUT OUTERSHELL FEATURE_TYPE ", "OUTPUT HOLE FEATURE_TYPE "}, {}},
    {"ElementFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT BASE FEATURE_TYPE ", "OUTPUT ELEMENT FEATURE_TYPE "},
     {"LIST_NAME ", "ELEMENT_NUMBER_FIELD ", "CLONE_GEOMETRY"}},
    {"IntersectionFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT SEGMENT FEATURE_TYPE ", "OUTPUT ORIGINAL FEATURE_TYPE "},
     {"OVERLAP_COUNT_ATTRIBUTE ", "LIST_NAME "}},
    {"ListFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT LIST FEATURE_TYPE ", "OUTPUT SINGLETON FEATURE_TYPE "},
     {"GROUP_BY ", "LIST_NAME "}},
    {"MatchingFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT MATCHED FEATURE_TYPE ", "OUTPUT NOT_MATCHED FEATURE_TYPE "},
     {"MATCH_GEOMETRY 2D", "MATCH_GEOMETRY 3D", "MATCH_GEOMETRY NONE", "MATCH_ATTRIBUTES ", "DIFFERING_ATTRIBUTES ",
      "ADD_TO_MATCHED "}},
    {"OverlayFactory",
     {"INPUT POLYGON FEATURE_TYPE ", "INPUT POINT FEATURE_TYPE ", "INPUT LINE FEATURE_TYPE "},
     {"OUTPUT POLYGON FEATURE_TYPE ", "OUTPUT POINT FEATURE_TYPE ", "OUTPUT LINE FEATURE_TYPE "},
     {"LIST_NAME ", "OVERLAP_COUNT_ATTRIBUTE "}},
    {"PIPComponentsFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT POINT FEATURE_TYPE ", "OUTPUT POLYGON FEATURE_TYPE "},
     {}},
    {"PolygonDissolveFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT POLYGON FEATURE_TYPE ", "OUTPUT INTERIOR_LINE FEATURE_TYPE ", "OUTPUT NON_POLYGON FEATURE_TYPE "},
     {"GROUP_BY ", "MEAN_FIELDS "}},
    {"PolygonFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT POLYGON FEATURE_TYPE ", "OUTPUT LINE FEATURE_TYPE "},
     {"GROUP_BY ", "END_NODED", "VERTEX_NODED"}},
    {"ReferenceFactory",
     {"INPUT REFERENCEE FEATURE_TYPE ", "INPUT REFERENCER FEATURE_TYPE "},
     {"OUTPUT COMPLETE FEATURE_TYPE ", "OUTPUT INCOMPLETE FEATURE_TYPE ", "OUTPUT REFERENCED FEATURE_TYPE ",
      "OUTPUT UNREFERENCED FEATURE_TYPE ", "OUTPUT NO_REFERENCES FEATURE_TYPE ",
      "OUTPUT NO_REFERENCEE_FIELD FEATURE_TYPE ", "OUTPUT DUPLICATE_REFERENCEE FEATURE_TYPE "},
     {"REFERENCEE_FIELDS ", "REFERENCER_FIELDS ", "REFERENCE_INFO GEOMETRY", "REFERENCE_INFO ATTRIBUTES"}},
    {"ReportFactory", {}, {}, {}},
    {"SamplingFactory", {"INPUT FEATURE_TYPE "}, {}, {"SAMPLE_RATE "}},
    {"SDEQueryFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT QUERY FEATURE_TYPE ", "OUTPUT RESULT FEATURE_TYPE "},
     {"SDE_SERVER_FIELD ", "SDE_DATASET_FIELD ", "SDE_USERID_FIELD ", "SDE_PASSWORD_FIELD ", "TARGET_LAYER_FIELD ",
      "SEARCH_METHOD_FIELD ", "FEATURE_TYPE_FIELD ", "WHERE_CLAUSE_FIELD ", "SPATIAL_FILTER_LAYER_FIELD ",
      "SPATIAL_FILTER_ID_FIELD ", "SPATIAL_FILTER_METHOD_FIELD ", "SPATIAL_FILTER_TRUTH_FIELD ",
      "CORRIDOR_DISTANCE_FIELD ", "MAX_NUM_FIELD "}},
    {"SDE30QueryFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT QUERY FEATURE_TYPE ", "OUTPUT RESULT FEATURE_TYPE "},
     {"SDE_SERVER_FIELD ", "SDE_INSTANCE_FIELD ", "SDE_DATASET_FIELD ", "SDE_USERID_FIELD ", "SDE_PASSWORD_FIELD ",
      "SDE_TARGET_TABLE_FIELD ", "SDE_SEARCH_METHOD_FIELD ", "FEATURE_TYPE_FIELD ", "WHERE_CLAUSE_FIELD ",
      "CORRIDOR_DISTANCE_FIELD ", "MAX_NUM_FIELD ", "QUERY_MODE QUERY ", "QUERY_MODE DELETE "}},
    {"SortFactory",
     {"INPUT FEATURE_TYPE "},
     {"OUTPUT SORTED FEATURE_TYPE "},
     {"SORT_BY ", "SORT_DIRECTION ASCENDING", "SORT_DIRECTION DESCENDING"}},
    {"TeeFactory", {"INPUT FEATURE_TYPE "}, {"OUTPUT FEATURE_TYPE "}, {}},
    {"TestFactory", {"INPUT FEATURE_TYPE "}, {"OUTPUT PASSED FEATURE_TYPE ", "OUTPUT FAILED FEATURE_TYPE "}, {"TEST "}},
};

constexpr const char* separator = "|||";
// Indexed by n in submit, so the range checks there must stay within the names listed here.
constexpr const char* attributeNames[] = {"vkx_factory{0}", "vkx_factory{1}", "vkx_factory{2}", "vkx_factory{3}"};

std::vector<tvtString> clauses(std::initializer_list<const char*> texts)
{
    return std::vector<tvtString>(texts.begin(), texts.end());
}

// Keyword and output values beyond the kind's clauses are ignored, as if they had not been passed.
std::size_t usable(const std::vector<tvtString>& values, const std::vector<tvtString>& clauses)
{
    return std::min(values.size(), clauses.size());
}

// Lets the caller fill the same three lists for the next definition; values left over would be
// matched with that definition's clauses.
void clearValues(std::vector<tvtString>& inputs, std::vector<tvtString>& keywords, std::vector<tvtString>& outputs)
{
    inputs.clear();
    keywords.clear();
    outputs.clear();
}

} // namespace

void tvvkxFactoryDef::build(int flag, int kind)
{
    prefix_ = flag == 0 ? "interlis_" : "";
    // Emptied before the range check, so an unknown kind keeps no clauses of an earlier build and
    // compose has nothing to add to the head.
    head_ = "";
    inputs_.clear();
    outputs_.clear();
    keywords_.clear();
    if (kind < 0 || kind >= kindCount)
        return;
    const FactoryKind& entry = factoryKinds[kind];
    head_ = tvtString(entry.name) + tvtString(separator);
    inputs_ = clauses(entry.inputs);
    outputs_ = clauses(entry.outputs);
    keywords_ = clauses(entry.keywords);
}

// Example for TestFactory with input roads, keyword none and outputs good and bad:
// TestFactory|||INPUT FEATURE_TYPE roads|||OUTPUT PASSED FEATURE_TYPE good|||OUTPUT FAILED
// FEATURE_TYPE bad. Values are matched by position, so an unwanted keyword or output is passed as
// none to keep the later ones on their clauses. Inputs are not tested for none: it would be
// written as a feature type.
tvtString tvvkxFactoryDef::compose(const std::vector<tvtString>& inputs, const std::vector<tvtString>& keywords,
                                   const std::vector<tvtString>& outputs) const
{
    // The input loop checks inputs_ for emptiness because size() - 1 is unsigned and would wrap
    // round for ReportFactory, which has no input clauses; its input values are passed over.
    tvtString line(head_);
    // A factory takes any number of feature types through its input clauses: an input value beyond them
    // repeats the last clause (the area's DonutFactory takes the polygons and the centroids).
    for (std::size_t i = 0; i < inputs.size() && !inputs_.empty(); ++i)
        line.append(inputs_[std::min(i, inputs_.size() - 1)]).append(inputs[i]).append(separator);
    // Clause and value are joined with nothing between them: a value clause brings its own blank,
    // and a flag such as END_NODED needs an empty value to be written just as it stands.
    for (std::size_t i = 0; i < usable(keywords, keywords_); ++i)
        if (keywords[i] != "none")
            line.append(keywords_[i]).append(keywords[i]).append(separator);
    // The separator follows every output but the one at the last index of the values, so a skipped last
    // value leaves the separator of the one before it standing.
    const std::size_t outputCount = usable(outputs, outputs_);
    for (std::size_t i = 0; i < outputCount; ++i) {
        if (outputs[i] == "none")
            continue;
        line.append(outputs_[i]).append(outputs[i]);
        // Example: outputs good and none give outputCount 2; at i = 0 the separator is added since
        // 1 is not 2, and i = 1 is skipped, so the line ends in a separator. With good alone the
        // count is 1 and the line ends in good.
        if (i + 1 != outputCount)
            line.append(separator);
    }
    return line;
}

// n from 0 to 2 selects the attribute; with any other n nothing is stored, yet the lists are
// emptied.
void tvvkxFactoryDef::submit(tvuFeature& feature, std::vector<tvtString>& inputs, std::vector<tvtString>& keywords,
                             std::vector<tvtString>& outputs, int n)
{
    const tvtString line = compose(inputs, keywords, outputs);
    if (n >= 0 && n <= 2)
        feature.setAttribute(attributeNames[n], line);
    clearValues(inputs, keywords, outputs);
}

// Here n may reach 3, the last of the attribute names. With a null feature or another n nothing is
// stored, but the console lines are still told and the lists emptied.
void tvvkxFactoryDef::submit(IVKXFeature* feature, std::vector<tvtString>& inputs, std::vector<tvtString>& keywords,
                             std::vector<tvtString>& outputs, int n)
{
    feature_ = feature;
    const tvtString line = compose(inputs, keywords, outputs);
    // Counts only inputs that have a clause of their own: DonutFactory has one input clause, so
    // two inputs give one console line. This must run before clearValues, after which the count
    // would be 0.
    for (std::size_t i = 0; i < usable(inputs, inputs_); ++i)
        tvConsoleLine("writing input");
    if (feature_ != nullptr && n >= 0 && n <= 3)
        feature_->setAttribute(attributeNames[n], line.c_str());
    clearValues(inputs, keywords, outputs);
}

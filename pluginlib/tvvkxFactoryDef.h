#pragma once
// Definitions of the engine's processing steps (factories) that a plug-in attaches to a schema feature:
// build() picks one of 29 factory kinds and its clause vocabulary, submit() composes the definition line
// from the plug-in's values and sets it as the string attribute "vkx_factory{n}".
//
// The line is the kind's head ("PolygonFactory|||"), then each input clause with its value, each keyword
// clause with its value and each output clause with its value, separated by "|||". A keyword or output
// value "none" leaves its clause out; an empty value keeps the clause alone (a flag such as END_NODED).
// Value i belongs to clause i; keyword and output values beyond the kind's clauses are ignored, and
// input values beyond them take the last input clause again.

#include <vector>

#include "tvtString.h"

class IVKXFeature;
class tvuFeature;

class tvvkxFactoryDef {
public:
    static constexpr int kindCount = 29;

    tvvkxFactoryDef() = default;

    // flag 0 gives the prefix "interlis_", any other flag none. A kind outside 0 to 28 leaves the head and
    // the clause lists empty.
    void build(int flag, int kind);

    // Sets the line as "vkx_factory{n}" for n = 0, 1 or 2 (any other n sets nothing), then empties the
    // three value lists.
    void submit(tvuFeature& feature, std::vector<tvtString>& inputs, std::vector<tvtString>& keywords,
                std::vector<tvtString>& outputs, int n);
    // Keeps the feature, tells "writing input" to the engine's log (tvConsoleLine) once for each input
    // value, sets the line as "vkx_factory{n}" for n = 0 to 3 (any other n sets nothing), then empties
    // the value lists.
    void submit(IVKXFeature* feature, std::vector<tvtString>& inputs, std::vector<tvtString>& keywords,
                std::vector<tvtString>& outputs, int n);

    // The definition line for these values.
    tvtString compose(const std::vector<tvtString>& inputs, const std::vector<tvtString>& keywords,
                      const std::vector<tvtString>& outputs) const;

    IVKXFeature* feature() const { return feature_; }
    const tvtString& prefix() const { return prefix_; }
    const tvtString& head() const { return head_; }
    const std::vector<tvtString>& inputs() const { return inputs_; }
    const std::vector<tvtString>& outputs() const { return outputs_; }
    const std::vector<tvtString>& keywords() const { return keywords_; }

private:
    IVKXFeature* feature_ = nullptr;
    tvtString prefix_;
    tvtString head_;
    std::vector<tvtString> inputs_;
    std::vector<tvtString> outputs_;
    std::vector<tvtString> keywords_;
};

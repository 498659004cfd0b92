#include "SessionReader.h"

#include "DatasetCheck.h"
#include "FeatureStages.h"
#include "GeometryWords.h"
#include "Session.h"
#include "tvvkxString.h"

#include <vector>

namespace vkxengine {

namespace {

// A plug-in may hand back a feature it never filled (a volume change, say): it is not a feature.
bool isEmpty(const EngineFeature& feature)
{
    return feature.featureType().empty() && feature.attributeCount() == 0 && feature.numCoords() == 0;
}

// The roles of the source's geometry attributes under the viewer's names; a second axis missing is
// the first (a circle), a rotation missing is none, a text's string or height missing is drawn
// without. False, and nothing changes, when another role the drawing needs has no value.
bool copyRoles(EngineFeature& feature, const GeometryWord& word, GeometryClass viewerKind)
{
    const std::vector<RoleName> sources = sourceRoles(word.family, word.kind);
    const std::vector<RoleName> viewer = destinationRoles("VIEWER", viewerKind);
    // A text's string may be any text; every other role is a number.
    const auto sourceOf = [&](GeometryRole role) -> const RoleName* {
        tvvkxString text;
        double number = 0;
        for (const RoleName& source : sources) {
            const std::string name(source.name);
            if (source.role == role &&
                (role == GeometryRole::TextString ? feature.getAttribute(name.c_str(), text)
                                                  : feature.getAttribute(name.c_str(), number)))
                return &source;
        }
        return nullptr;
    };
    for (const RoleName& role : viewer)
        if (role.role != GeometryRole::TextString && role.role != GeometryRole::TextHeight &&
            role.role != GeometryRole::SecondaryAxis && role.role != GeometryRole::Rotation &&
            role.role != GeometryRole::TextAngle && !sourceOf(role.role))
            return false;
    for (const RoleName& role : viewer)
        if (const RoleName* source = sourceOf(role.role))
            feature.copyAttribute(std::string(source->name), std::string(role.name));
    double value = 0;
    if (!feature.getAttribute("vkx_secondary_axis", value))
        feature.copyAttribute("vkx_primary_axis", "vkx_secondary_axis");
    if (!feature.getAttribute("vkx_rotation", value))
        feature.setAttribute("vkx_rotation", 0.0);
    return true;
}

// The viewer's drawing type of a point of the word's class whose values are there, or null.
const char* drawingType(EngineFeature& feature, const GeometryWord& word)
{
    switch (word.kind) {
    case GeometryClass::Text:
        return copyRoles(feature, word, GeometryClass::Text) ? "vkx_text" : nullptr;
    case GeometryClass::Circle:
    case GeometryClass::Ellipse:
        return copyRoles(feature, word, GeometryClass::Ellipse) ? "vkx_ellipse" : nullptr;
    case GeometryClass::Arc:
        return copyRoles(feature, word, GeometryClass::Arc) ? "vkx_arc" : nullptr;
    default:
        return nullptr;
    }
}

// A viewer draws a point by its "vkx_type": a text, an ellipse (a circle is one) or an arc where one
// of the schema's geometry words for the type says it may be one and the values are there, else a
// plain point. An aggregate, whose parts may be points, is a plain point too. What a plug-in set
// itself stays.
void markPoints(EngineFeature& feature, const std::vector<GeometryWord>& words)
{
    const int code = feature.getGeometryType();
    if (code != VKX_GEOM_POINT && code != VKX_GEOM_AGGREGATE)
        return;
    tvvkxString kind;
    if (feature.getAttribute("vkx_type", kind))
        return;
    const char* type = nullptr;
    for (size_t i = 0; code == VKX_GEOM_POINT && !type && i < words.size(); ++i)
        type = drawingType(feature, words[i]);
    feature.setAttribute("vkx_type", type ? type : "vkx_point");
}

} // namespace

SessionReader::SessionReader(Session& session, const FormatEntry& format, bool viewing,
                             std::vector<Words> settings)
    : session_(session), formatName_(format.name), readerType_(format.readerType), keyword_(format.keyword),
      viewing_(viewing), mapping_(std::move(settings)), coordinates_(session.coordSys(), format.name)
{
}

bool SessionReader::create()
{
    std::string error;
    const Plugin* plugin = session_.plugin(formatName_, error);
    if (plugin)
        reader_ = plugin->createReader(session_.engineObjects(mapping_), readerType_, keyword_, error);
    if (!reader_)
        session_.setError(error);
    return bool(reader_);
}

int SessionReader::fail(const std::string& text, int status)
{
    session_.setError(text, status);
    return 1;
}

int SessionReader::openUnguarded(const char* dataset, IVKXStringArray& params)
{
    if (open_)
        return fail("The " + formatName_ + " reader is open already");
    dataset_ = dataset ? dataset : "";
    session_.learnSecrets(dataset_, params);
    if (std::string problem; !readerMayOpen(session_.formatEntry(formatName_), dataset_, problem))
        return fail(problem);
    if (std::string problem; !coordinates_.prepare(namedSystem(mapping_.lines(), keyword_), "", problem))
        return fail(problem);
    // Plug-ins find their settings as pairs from the second entry on; the first is the keyword.
    tvvkxStringArray readerParams;
    readerParams.append(keyword_.c_str());
    for (int i = 0; i < params.entries(); ++i)
        readerParams.append(params.elementAt(i));
    if (const int status = reader_->open(dataset_.c_str(), readerParams); status != 0) {
        const bool missing = datasetMissing(session_.formatEntry(formatName_), dataset_);
        session_.setError("The " + formatName_ + " reader could not open `" + dataset_ + "'" +
                              (missing ? ", which does not exist" : ""),
                          status);
        return 1;
    }
    open_ = true;
    if (!viewing_)
        return 0;
    if (const int status = readSchemaOnce(); status != 0) {
        reader_->abort();
        open_ = false;
        return status;
    }
    return 0;
}

int SessionReader::readSchemaOnce()
{
    for (int end = 0; !end;) {
        EngineFeature feature;
        if (const int status = reader_->readSchema(feature, end); status != 0)
            return fail("The " + formatName_ + " reader failed to deliver the schema of `" + dataset_ + "'",
                        status);
        if (!end)
            schema_.push_back(std::move(feature));
    }
    schemaEnded_ = true;
    tvvkxString word;
    // As in a translation, the parts of a line object are joined and the schema's factories run.
    stages_ = std::make_unique<FeatureStages>(
        [this](int level, const std::string& text) { session_.engineLog().write(level, text); });
    staged_ = std::make_unique<StagedReads>(*stages_);
    for (const EngineFeature& schema : schema_) {
        stages_->learnSchema(schema);
        stages_->addSchemaFactories(schema);
        for (int i = 0; schema.getAttribute(("vkx_geometry{" + std::to_string(i) + "}").c_str(), word); ++i)
            if (const auto known = geometryWord(word.c_str()))
                words_[schema.featureType()].push_back(*known);
    }
    return 0;
}

int SessionReader::readFromPlugin(EngineFeature& feature, bool& end)
{
    end = dataEnded_;
    const auto fromPlugin = [&](EngineFeature& read, int& readEnd) { return reader_->read(read, readEnd); };
    while (!end) {
        int pluginEnd = 0;
        feature.reset();
        if (const int status = staged_->read(feature, pluginEnd, fromPlugin); status != 0) {
            // A reader that failed is not asked again.
            dataEnded_ = true;
            return fail("The " + formatName_ + " reader failed after " + std::to_string(features_.size()) +
                            " features of `" + dataset_ + "'",
                        status);
        }
        if (pluginEnd) {
            dataEnded_ = end = true;
            feature.reset();
            return 0;
        }
        if (isEmpty(feature))
            continue;
        std::string unused; // naming its system, nothing fails
        coordinates_.apply(feature, unused);
        const auto found = words_.find(feature.featureType());
        markPoints(feature, found == words_.end() ? std::vector<GeometryWord>{} : found->second);
        features_.add(feature);
        return 0;
    }
    feature.reset();
    return 0;
}

int SessionReader::readRest()
{
    EngineFeature scratch;
    for (bool end = dataEnded_; !end;)
        if (const int status = readFromPlugin(scratch, end); status != 0)
            return status;
    return 0;
}

int SessionReader::closeUnguarded()
{
    if (!open_)
        return 0;
    open_ = false;
    if (const int status = reader_->close(); status != 0)
        return fail("The " + formatName_ + " reader could not close `" + dataset_ + "'", status);
    return 0;
}

int SessionReader::drainSchema(IVKXFeature& scratch)
{
    for (int end = 0; !schemaEnded_;) {
        scratch.reset();
        if (const int status = reader_->readSchema(scratch, end); status != 0)
            return fail("The " + formatName_ + " reader failed to deliver the schema of `" + dataset_ + "'",
                        status);
        schemaEnded_ = end != 0;
    }
    scratch.reset();
    return 0;
}

int SessionReader::readUnguarded(IVKXFeature& feature, int& endOfData)
{
    if (!open_)
        return fail("The " + formatName_ + " reader is not open");
    if (!viewing_) {
        // Data comes after the schema: a reader may rely on that order.
        if (const int status = drainSchema(feature); status != 0)
            return status;
        feature.reset();
        if (const int status = reader_->read(feature, endOfData); status != 0)
            return fail("The " + formatName_ + " reader failed reading `" + dataset_ + "'", status);
        if (auto* own = dynamic_cast<EngineFeature*>(&feature); own && !endOfData) {
            std::string unused;
            coordinates_.apply(*own, unused);
        }
        return 0;
    }
    auto* target = dynamic_cast<EngineFeature*>(&feature);
    if (!target)
        return fail("The feature to fill was not made by this session");
    if (!searched_ && passNext_ == features_.size()) {
        bool end = false;
        if (const int status = readFromPlugin(*target, end); status != 0)
            return status;
        endOfData = end ? 1 : 0;
        passNext_ += end ? 0 : 1;
        lastFilled_ = end ? nullptr : target;
        return 0;
    }
    const size_t count = searched_ ? pass_.size() : features_.size();
    endOfData = passNext_ >= count ? 1 : 0;
    if (endOfData)
        target->reset();
    else
        features_.get(searched_ ? pass_[passNext_] : passNext_, *target);
    passNext_ += 1 - endOfData;
    lastFilled_ = endOfData ? nullptr : target;
    return 0;
}

std::map<std::string, SessionReader::TypeCount> SessionReader::countsByType() const
{
    std::map<std::string, TypeCount> counts;
    EngineFeature feature;
    for (size_t i = 0; i < features_.size(); ++i) {
        features_.get(i, feature);
        TypeCount& count = counts[feature.featureType()];
        ++count.features;
        count.unlocated += features_.located(i) ? 0 : 1;
    }
    return counts;
}

int SessionReader::readSchemaUnguarded(IVKXFeature& feature, int& endOfSchema)
{
    if (!open_)
        return fail("The " + formatName_ + " reader is not open");
    feature.reset();
    if (!viewing_) {
        if (schemaEnded_) {
            endOfSchema = 1;
            return 0;
        }
        if (const int status = reader_->readSchema(feature, endOfSchema); status != 0)
            return fail("The " + formatName_ + " reader failed to deliver the schema of `" + dataset_ + "'",
                        status);
        schemaEnded_ = endOfSchema != 0;
        return 0;
    }
    auto* target = dynamic_cast<EngineFeature*>(&feature);
    if (!target)
        return fail("The feature to fill was not made by this session");
    endOfSchema = schemaNext_ >= schema_.size() ? 1 : 0;
    if (!endOfSchema)
        *target = schema_[schemaNext_++];
    return 0;
}

int SessionReader::setConstraintsUnguarded(const IVKXFeature& query)
{
    if (!open_)
        return fail("The " + formatName_ + " reader is not open");
    if (!viewing_)
        return fail("The " + formatName_ + " reader was made for copying a schema and takes no search");
    SearchConstraint constraint;
    std::string error;
    if (!constraint.parse(query, error))
        return fail(error);
    // A search looks at the whole dataset.
    if (const int status = readRest(); status != 0)
        return status;
    pass_ = constraint.select(features_);
    searched_ = true;
    passNext_ = 0;
    return 0;
}

} // namespace vkxengine

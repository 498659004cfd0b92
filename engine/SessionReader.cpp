#include "SessionReader.h"

#include "GeometryWords.h"
#include "Session.h"
#include "tvvkxString.h"

#include <map>
#include <numeric>
#include <optional>

namespace vkxengine {

namespace {

// A plug-in may hand back a feature it never filled (a volume change, say): it is not a feature.
bool isEmpty(const EngineFeature& feature)
{
    return feature.featureType().empty() && feature.attributeCount() == 0 && feature.numCoords() == 0;
}

// The roles of the source's geometry attributes under the viewer's names; a second axis missing is
// the first (a circle), a rotation missing is none. False when a role the drawing needs has no value.
bool copyRoles(EngineFeature& feature, const GeometryWord& word, GeometryClass viewerKind)
{
    for (const RoleName& source : sourceRoles(word.family, word.kind))
        for (const RoleName& viewer : destinationRoles("VIEWER", viewerKind))
            if (viewer.role == source.role)
                feature.copyAttribute(std::string(source.name), std::string(viewer.name));
    double value = 0;
    if (!feature.getAttribute("vkx_secondary_axis", value))
        feature.copyAttribute("vkx_primary_axis", "vkx_secondary_axis");
    if (!feature.getAttribute("vkx_rotation", value))
        feature.setAttribute("vkx_rotation", 0.0);
    for (const RoleName& viewer : destinationRoles("VIEWER", viewerKind))
        if (viewer.role != GeometryRole::TextString && viewer.role != GeometryRole::TextHeight &&
            !feature.getAttribute(std::string(viewer.name).c_str(), value))
            return false;
    return true;
}

// A viewer draws a point by its "vkx_type": a text, an ellipse (a circle is one) or an arc where the
// schema's geometry word says the type is one and the values are there, else a plain point. An
// aggregate, whose parts may be points, is a plain point too. What a plug-in set itself stays.
void markPoints(EngineFeature& feature, const std::optional<GeometryWord>& word)
{
    const int code = feature.getGeometryType();
    if (code != VKX_GEOM_POINT && code != VKX_GEOM_AGGREGATE)
        return;
    tvvkxString kind;
    if (feature.getAttribute("vkx_type", kind))
        return;
    const char* type = "vkx_point";
    if (word && code == VKX_GEOM_POINT) {
        const GeometryClass drawn = word->kind == GeometryClass::Circle ? GeometryClass::Ellipse : word->kind;
        if (drawn == GeometryClass::Text && copyRoles(feature, *word, GeometryClass::Text))
            type = "vkx_text";
        else if (drawn == GeometryClass::Ellipse && copyRoles(feature, *word, GeometryClass::Ellipse))
            type = "vkx_ellipse";
        else if (drawn == GeometryClass::Arc && copyRoles(feature, *word, GeometryClass::Arc))
            type = "vkx_arc";
    }
    feature.setAttribute("vkx_type", type);
}

} // namespace

SessionReader::SessionReader(Session& session, const FormatEntry& format, bool viewing, std::vector<Words> settings)
    : session_(session), formatName_(format.name), readerType_(format.readerType), keyword_(format.keyword),
      viewing_(viewing), mapping_(std::move(settings))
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
    // Plug-ins find their settings as pairs from the second entry on; the first is the keyword.
    tvvkxStringArray readerParams;
    readerParams.append(keyword_.c_str());
    for (int i = 0; i < params.entries(); ++i)
        readerParams.append(params.elementAt(i));
    if (const int status = reader_->open(dataset_.c_str(), readerParams); status != 0)
        return fail("The " + formatName_ + " reader could not open `" + dataset_ + "'", status);
    open_ = true;
    if (!viewing_)
        return 0;
    if (const int status = readEverything(); status != 0) {
        reader_->abort();
        open_ = false;
        return status;
    }
    pass_.resize(features_.size());
    std::iota(pass_.begin(), pass_.end(), size_t(0));
    return 0;
}

int SessionReader::readEverything()
{
    for (int end = 0; !end;) {
        EngineFeature feature;
        if (const int status = reader_->readSchema(feature, end); status != 0)
            return fail("The " + formatName_ + " reader failed to deliver the schema of `" + dataset_ + "'", status);
        if (!end)
            schema_.push_back(std::move(feature));
    }
    schemaEnded_ = true;
    // The geometry word of each type, by its first alternative.
    std::map<std::string, std::optional<GeometryWord>> words;
    tvvkxString word;
    for (const EngineFeature& schema : schema_)
        if (schema.getAttribute("vkx_geometry{0}", word))
            words[schema.featureType()] = geometryWord(word.c_str());
    for (int end = 0; !end;) {
        CachedFeature cached;
        if (const int status = reader_->read(cached.feature, end); status != 0)
            return fail("The " + formatName_ + " reader failed after " + std::to_string(features_.size()) +
                            " features of `" + dataset_ + "'",
                        status);
        if (end || isEmpty(cached.feature))
            continue;
        const auto found = words.find(cached.feature.featureType());
        markPoints(cached.feature, found == words.end() ? std::nullopt : found->second);
        Envelope& e = cached.envelope;
        cached.located = cached.feature.boundingBox(e.minX, e.maxX, e.minY, e.maxY) == 0;
        features_.push_back(std::move(cached));
    }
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
            return fail("The " + formatName_ + " reader failed to deliver the schema of `" + dataset_ + "'", status);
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
        return 0;
    }
    auto* target = dynamic_cast<EngineFeature*>(&feature);
    if (!target)
        return fail("The feature to fill was not made by this session");
    endOfData = passNext_ >= pass_.size() ? 1 : 0;
    if (endOfData)
        target->reset();
    else
        *target = features_[pass_[passNext_++]].feature;
    return 0;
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
            return fail("The " + formatName_ + " reader failed to deliver the schema of `" + dataset_ + "'", status);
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
    pass_ = constraint.select(features_);
    passNext_ = 0;
    return 0;
}

} // namespace vkxengine

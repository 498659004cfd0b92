/*
 * Lets an INTERLIS destination keep the model of its INTERLIS source. For a generated mapping
 * file, sourceModelLine opens the writer on the model in a scratch folder, aborts it, and returns
 * either the mapping line or the reason for the refusal. For a run that moves coordinates,
 * KeptModelInSystem::prepare writes a copy of the model with transformed coordinate domains and
 * points the mapping at it. The scratch folder of the trial goes when the function ends, that of
 * the copy when its KeptModelInSystem goes.
 */
#include "SourceModel.h"

#include "CoordSysManager.h"
#include "CoordTransform.h"
#include "DatasetCheck.h"
#include "EngineContext.h"
#include "FormatRegistry.h"
#include "MappingFile.h"
#include "ModelDomains.h"
#include "Plugin.h"
#include "PluginCall.h"
#include "tvFiles.h"
#include "tvvkxString.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vkxengine {

namespace {

// The writer's messages while it is asked, kept as texts instead of logged: its refusal of the model
// is no failure of the generation.
class KeptMessages final : public IVKXLogFile {
public:
    // Only a reference is kept, so the log that supplies the message texts must outlive this
    // object.
    explicit KeptMessages(const EngineLogFile& texts) : texts_(texts) {}
    KeptMessages(const KeptMessages&) = delete;
    KeptMessages& operator=(const KeptMessages&) = delete;
    ~KeptMessages() = default;

    int logMessage(int number, int) override
    {
        lines.push_back(texts_.messageText(number, {}));
        return 0;
    }
    int logMessage(int number, const IVKXStringArray& params, int) override
    {
        std::vector<std::string> texts;
        // A null parameter becomes an empty text, because a std::string cannot be made from a null
        // pointer. Its place is kept so that the later parameters do not shift.
        for (int i = 0; i < params.entries(); ++i)
            texts.emplace_back(params.elementAt(i) ? params.elementAt(i) : "");
        lines.push_back(texts_.messageText(number, texts));
        return 0;
    }
    int logFeature(const IVKXFeature&, int, int) override { return 0; }
    int setFileName(const char*, int) override { return 1; }

    std::vector<std::string> lines;

private:
    const EngineLogFile& texts_;
};

// The unit of a system of coordsys.db: "degrees", "metres", or "" when it names none of them.
std::string unitOf(EngineCoordSysManager& systems, const std::string& name)
{
    tvvkxStringArray params;
    if (systems.fetchParameters(name.c_str(), params) != 0)
        return {};
    // The parameters come as name and value in turn; the bound i + 1 leaves out a last name
    // without a value.
    for (int i = 0; i + 1 < params.entries(); i += 2)
        if (equalsIgnoreCase(params.elementAt(i), "UNITS")) {
            const std::string_view unit = params.elementAt(i + 1);
            // Only the first three letters count, in either case. Any other unit gives "", which
            // prepare takes as unknown.
            return startsWithIgnoreCase(unit, "deg") ? "degrees" : startsWithIgnoreCase(unit, "met") ? "metres" : "";
        }
    return {};
}

// The decimals that hold a millimetre in the unit, as a generated model's coordinates have them.
int millimetreDecimals(const std::string& unit)
{
    // A degree of latitude is about 111 km, so 9 decimals of a degree are about 0.1 mm, while 8
    // would be about 1.1 mm and too coarse. In metres, 3 decimals are exactly a millimetre.
    return unit == "degrees" ? 9 : 3;
}

} // namespace

ScratchFolder::ScratchFolder()
{
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "vkx-model-XXXXXX").string();
    // mkdtemp fills in the X's in place and creates the folder for this user alone. On failure
    // path_ stays empty, which the callers test.
    if (!error && ::mkdtemp(pattern.data()))
        path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // With an error code remove_all reports a failure here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

std::string interlisModelOf(const std::string& transferFile)
{
    return tvFileBeside(transferFile, ".ili");
}

bool keepsSourceModel(const FormatEntry& source, const FormatEntry& dest)
{
    // The definition forms are compared, not the format names, so formats that share this form are
    // treated alike.
    return equalsIgnoreCase(source.definitionForm, "INTERLIS") && equalsIgnoreCase(dest.definitionForm, "INTERLIS") &&
           source.datasetKind != DatasetKind::database;
}

std::string sourceModelLine(EngineContext& context, const FormatEntry& dest, const std::string& writerKeyword,
                            const std::string& model, const std::vector<Words>& definitions, std::string& why)
{
    const std::string keyword = writerKeyword + "_ORIGINAL_MODEL";
    if (!mappingWordProblem(model).empty() || !std::filesystem::is_regular_file(model)) {
        why = "it is no file that a mapping file can name";
        return {};
    }
    // Declared before the plug-in and the writer, so that it is destroyed after them and the
    // folder is removed once they are gone.
    const ScratchFolder folder;
    if (folder.path().empty()) {
        why = "no temporary folder could be made to try it";
        return {};
    }
    // The dataset line must stay first: the writer's open below takes its path from lines[0].
    std::vector<Words> lines{{writerKeyword + "_DATASET", folder.path() + "/model.itf"}, {keyword, model}};
    lines.insert(lines.end(), definitions.begin(), definitions.end());
    EngineMappingFile mapping(lines);
    KeptMessages messages(context.log());
    // What the writer throws while it is asked is its refusal, not a line of the generation's log.
    EngineLogFile quiet(nullptr, nullptr);
    PluginCalls call(quiet);
    std::string error;
    const std::unique_ptr<Plugin> plugin = Plugin::load(pluginPath(dest.pluginFile), error);
    if (!plugin) {
        why = error;
        return {};
    }
    // Declared after plugin, so that the writer is destroyed while its library is still loaded.
    PluginWriter writer =
        plugin->createWriter({&messages, &mapping, &context.coordSys()}, dest.writerType, writerKeyword, error);
    if (!writer) {
        why = error;
        return {};
    }
    tvvkxStringArray params;
    params.append(writerKeyword.c_str());
    const int status = call("the writer's open", [&] { return writer->open(lines[0][1].c_str(), params); });
    // Called whether or not the open succeeded, as the writer is not to write anything; only the
    // status of the open decides.
    call("the writer's abort", [&] { return writer->abort(); });
    // With four messages kept, the third is taken as the reason. With two or fewer there is none
    // between banner and abort, and the status is given instead.
    if (status != 0) {
        // Its last words before it gave up say why (the first is its banner, the last its abort).
        why = messages.lines.size() > 2 ? messages.lines[messages.lines.size() - 2]
                                        : "its writer refused it (status " + formatNumber(status) + ")";
        return {};
    }
    return keyword + " " + mappingWord(model);
}

bool KeptModelInSystem::prepare(EngineContext& context, const FormatEntry& source, const std::string& sourceDataset,
                                const FormatEntry& dest, const std::string& writerKeyword,
                                EngineMappingFile& mapping, CoordTransform& coordinates, std::string& error)
{
    const std::string keyword = writerKeyword + "_ORIGINAL_MODEL";
    const std::string model = mapping.value(keyword);
    const std::string sourceModel = interlisModelOf(sourceDataset);
    // sameFileIn confines the work to the model beside the source's transfer file. A mapping that
    // names some other model keeps it unchanged, and that is no error.
    if (!coordinates.active() || !keepsSourceModel(source, dest) || model.empty() ||
        !std::filesystem::is_regular_file(model) ||
        sameFileIn({{"model", model}}, {{"source's model", sourceModel}}).empty())
        return true;
    std::string text;
    if (const std::string why = readTextFile(model, text); !why.empty()) {
        error = "The source's model `" + model + "', which the writer keeps, " + why;
        return false;
    }
    const std::vector<CoordinateDomain> domains = coordinateDomains(text);
    // Without coordinate domains nothing in the model depends on the system, so the writer can
    // have the model itself.
    if (domains.empty())
        return true;
    const std::string from = unitOf(context.coordSys(), coordinates.source());
    const std::string to = unitOf(context.coordSys(), coordinates.destination());
    // When either unit is unknown it counts as unchanged, and the bounds keep their own number of
    // decimals.
    const bool unitChanges = !from.empty() && !to.empty() && from != to;
    const std::string system = "`" + coordinates.destination() + "'";
    std::vector<std::vector<std::string>> bounds;
    for (const CoordinateDomain& domain : domains) {
        // Every domain gets its entry, filled with its present bounds, before it can be skipped.
        // withBounds receives both lists, so the entries must stay in step with the domains.
        std::vector<std::string>& texts = bounds.emplace_back();
        for (const DomainBound& bound : domain.bounds)
            texts.emplace_back(text.substr(bound.at, bound.length));
        // The order is minimum of axis 0, minimum of axis 1, then the two maxima. A third axis,
        // the height, is not in the box and keeps its texts.
        double box[4] = {domain.minimum(0).value, domain.minimum(1).value, domain.maximum(0).value,
                         domain.maximum(1).value};
        const std::string was = domain.text(text);
        if (!coordinates.transformBox(box[0], box[1], box[2], box[3])) {
            said_.push_back("The coordinate domain " + was + " of the source's model `" + model +
                            "' has no box in " + system + ": it stays as it is, and a coordinate outside it "
                            "ends the run");
            continue;
        }
        const int axes[4] = {0, 1, 0, 1};
        for (int i = 0; i < 4; ++i) {
            const bool maximum = i >= 2;
            const DomainBound& bound = maximum ? domain.maximum(axes[i]) : domain.minimum(axes[i]);
            // texts holds all the minima and then all the maxima: with 3 axes, the maximum of axis
            // 1 is at 3 + 1 = 4. The last argument tells boundText which way is outward when it
            // rounds.
            texts[size_t(maximum ? domain.axes + axes[i] : axes[i])] =
                boundText(box[i], unitChanges ? millimetreDecimals(to) : bound.decimals, maximum);
        }
        std::string now;
        // The separator changes where the maxima begin, so two axes read as `a b .. c d`.
        for (size_t i = 0; i < texts.size(); ++i)
            now += (i == 0 ? "" : i == size_t(domain.axes) ? " .. " : " ") + texts[i];
        said_.push_back("The source's model `" + model + "' goes to the writer with its coordinate domain " + was +
                        " given in " + system + ": " + now);
    }
    // Held by the object because the writer opens the copy later: this KeptModelInSystem must live
    // until the writer is done with the model.
    folder_ = std::make_unique<ScratchFolder>();
    const std::string copy = folder_->path() + "/" + std::filesystem::path(model).filename().string();
    std::ofstream out;
    if (!folder_->path().empty()) {
        out.open(copy, std::ios::binary);
        out << withBounds(text, domains, bounds);
        // Closed before the test below, so that an error in flushing the last bytes is noticed
        // too.
        out.close();
    }
    // The path is tested separately because a stream that was never opened reports no error.
    if (folder_->path().empty() || !out) {
        error = "The source's model `" + model + "' cannot be given the coordinate domains of " + system +
                ": no copy of it could be written in the temporary folder";
        return false;
    }
    // Reached only with the copy fully written, so that the mapping does not name an incomplete
    // model.
    mapping.addLine({keyword, copy});
    return true;
}

} // namespace vkxengine

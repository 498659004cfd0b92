#include "SourceModel.h"

#include "EngineContext.h"
#include "FormatRegistry.h"
#include "MappingFile.h"
#include "Plugin.h"
#include "PluginCall.h"
#include "tvFiles.h"
#include "tvvkxString.h"

#include <cstdlib>
#include <filesystem>

namespace vkxengine {

namespace {

// The writer's messages while it is asked, kept as texts instead of logged: its refusal of the model
// is no failure of the generation.
class KeptMessages final : public IVKXLogFile {
public:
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

// A private folder that goes with everything in it.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "vkx-model-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

std::string interlisModelOf(const std::string& transferFile)
{
    return tvFileBeside(transferFile, ".ili");
}

bool keepsSourceModel(const FormatEntry& source, const FormatEntry& dest)
{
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
    const ScratchFolder folder;
    if (folder.path().empty()) {
        why = "no temporary folder could be made to try it";
        return {};
    }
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
    PluginWriter writer =
        plugin->createWriter({&messages, &mapping, &context.coordSys()}, dest.writerType, writerKeyword, error);
    if (!writer) {
        why = error;
        return {};
    }
    tvvkxStringArray params;
    params.append(writerKeyword.c_str());
    const int status = call("the writer's open", [&] { return writer->open(lines[0][1].c_str(), params); });
    call("the writer's abort", [&] { return writer->abort(); });
    if (status != 0) {
        // Its last words before it gave up say why (the first is its banner, the last its abort).
        why = messages.lines.size() > 2 ? messages.lines[messages.lines.size() - 2]
                                        : "its writer refused it (status " + formatNumber(status) + ")";
        return {};
    }
    return keyword + " " + mappingWord(model);
}

} // namespace vkxengine

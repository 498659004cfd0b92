#include "CommandLine.h"

#include "EngineContext.h"
#include "GenerateLine.h"
#include "Generation.h"
#include "Text.h"
#include "Translation.h"

#include <charconv>
#include <exception>
#include <unistd.h>

namespace vkxengine {

namespace {

struct Options {
    std::string parameterFile;
    bool standardOut = true;
    bool timings = false;
    bool macrosOnInput = false;
};

// The options that take YES or NO, and where each goes.
struct FlagOption {
    const char* name;
    bool Options::*flag;
};
constexpr FlagOption kFlagOptions[] = {
    {"LOG_STANDARDOUT", &Options::standardOut},
    {"LOG_TIMINGS", &Options::timings},
    {"MACROS_STANDARDIN", &Options::macrosOnInput},
};

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error)
{
    size_t i = 0;
    if (!args.empty() && equalsIgnoreCase(args[0], "PARAMETER_FILE"))
        ++i;
    if (i >= args.size()) {
        error = "Usage: vkx PARAMETER_FILE [LOG_STANDARDOUT YES|NO] [LOG_TIMINGS YES|NO] [MACROS_STANDARDIN YES|NO]";
        return false;
    }
    options.parameterFile = args[i++];
    for (; i < args.size(); i += 2) {
        const std::string& key = args[i];
        const FlagOption* option = nullptr;
        for (const FlagOption& known : kFlagOptions)
            if (equalsIgnoreCase(key, known.name))
                option = &known;
        if (!option || i + 1 >= args.size() ||
            !(equalsIgnoreCase(args[i + 1], "YES") || equalsIgnoreCase(args[i + 1], "NO"))) {
            error = "The command-line option `" + key + "' is not known or lacks YES or NO";
            return false;
        }
        options.*(option->flag) = equalsIgnoreCase(args[i + 1], "YES");
    }
    return true;
}

std::string seconds(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr;
    return std::string(text, end);
}

// The first line that holds more than blanks; "" when there is none.
std::string firstLine(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        if (!trim(line).empty())
            return line;
    return {};
}

// The generation line's secrets are masked from the first line about the run on.
void learnSecrets(EngineLogFile& log, std::string_view generateLine)
{
    GenerateRequest request;
    std::string ignored;
    if (parseGenerateLine(generateLine, request, ignored))
        for (const std::string& secret : requestSecrets(request))
            log.addSecret(secret);
}

int finish(EngineLogFile& log, const char* what, bool ok)
{
    // The translator reads the verdict: a password that is one of its words must not mask it.
    if (ok)
        log.writeVerdict(VKX_LOG_INFORM, std::string(what) + " was SUCCESSFUL");
    else
        log.writeVerdict(VKX_LOG_ERROR, std::string(what) + " FAILED");
    log.writeVerdict(VKX_LOG_INFORM, std::string(what) + " ended");
    return ok ? 0 : 1;
}

} // namespace

namespace {

int run(EngineContext& context, const std::vector<std::string>& args)
{
    EngineLogFile& log = context.log();
    Options options;
    std::string error;
    if (!parseOptions(args, options, error)) {
        log.write(VKX_LOG_FATAL, error);
        return finish(log, "Translation", false);
    }
    log.setStandardOut(options.standardOut);
    log.setTimings(options.timings);
    log.armCrashVerdict("Translation");

    std::vector<InputMacro> given;
    if (options.macrosOnInput && !readInputMacros(STDIN_FILENO, given, error)) {
        log.write(VKX_LOG_FATAL, error);
        return finish(log, "Translation", false);
    }
    for (const InputMacro& macro : given)
        if (isSecretName(macro.name))
            log.addSecret(macro.value);
    std::vector<std::string> lines;
    if (const std::string problem = readLines(options.parameterFile, lines); !problem.empty()) {
        log.write(VKX_LOG_FATAL, "Unable to read the parameter file `" + options.parameterFile + "': it " + problem);
        return finish(log, "Translation", false);
    }
    if (const std::string line = firstLine(lines); isGenerateLine(line)) {
        log.armCrashVerdict("Mapping file generation");
        log.release();
        learnSecrets(log, line);
        const GenerationResult result = runGeneration(context, line, given);
        return finish(log, "Mapping file generation", result.ok);
    }

    const TranslationResult result = runTranslation(context, options.parameterFile, given);
    log.write(VKX_LOG_STATISTICS, "Features translated: " + std::to_string(result.features));
    for (const std::string& line : result.losses)
        log.write(VKX_LOG_STATISTICS, line);
    if (result.ok)
        log.write(VKX_LOG_STATISTICS, "Translation time: " + seconds(result.seconds) + " seconds");
    // A log file that lost a line before the writer made its work permanent has failed the run already
    // (its reader would take the run for complete). Lost after it, among the closing lines, it can no
    // longer change the destination, and the verdict stays the destination's: the log file lacks its
    // verdict, and standard output says why.
    if (!log.fileError().empty()) {
        if (result.written)
            log.write(VKX_LOG_WARN, log.fileError() + ": the destination was written before; the log file lacks its last lines");
        else if (!result.logFailureTold)
            log.write(VKX_LOG_FATAL, log.fileError());
    }
    return finish(log, "Translation", result.ok);
}

const char* verdictName(const EngineLogFile& log)
{
    return log.armedVerdict().empty() ? "Translation" : log.armedVerdict().c_str();
}

} // namespace

int runCommandLine(const std::vector<std::string>& args, const std::string& home, std::FILE* out)
{
    EngineContext context(home, out);
    EngineLogFile& log = context.log();
    log.holdLines();
    int status = 1;
    try {
        status = run(context, args);
    } catch (const std::exception& e) {
        log.write(VKX_LOG_FATAL, std::string("The run ended on an unexpected error: ") + e.what());
        status = finish(log, verdictName(log), false);
    } catch (...) {
        log.write(VKX_LOG_FATAL, "The run ended on an unexpected error");
        status = finish(log, verdictName(log), false);
    }
    EngineLogFile::disarmCrashVerdict();
    return status;
}

} // namespace vkxengine

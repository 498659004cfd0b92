/*
 * Implements the in-process session, which owns what it hands out. Each create method makes its
 * object inside guarded and stores it in the list for its type, and the matching destroy method
 * finds it there by address and erases it. Readers and writers also need a registry entry for
 * their format and a plug-in, which is loaded on first use and then kept. Failures are composed
 * into one masked error text by setError, so secrets have to be learned before any step whose
 * message might contain them. The two exported functions at the end create and delete the session
 * itself.
 */
#include "Session.h"

#include "MappingFile.h"
#include "SessionDialog.h"
#include "SessionGuard.h"
#include "SessionReader.h"
#include "SessionWriter.h"
#include "Text.h"
#include "vkxenv.h"

#include <algorithm>
#include <filesystem>
#include <new>

namespace vkxengine {

namespace {

// Each setting is one whole mapping-file line, so that its order among the others never matters.
std::vector<Words> settingLines(const IVKXStringArray& settings)
{
    std::vector<Words> lines;
    for (int i = 0; i < settings.entries(); ++i) {
        const char* text = settings.elementAt(i);
        // A null element counts as an empty line. Empty lines and those whose first word starts
        // with "#" are dropped, so every line returned has at least a keyword.
        Words words = splitWords(text ? text : "");
        if (!words.empty() && !words.front().starts_with("#"))
            lines.push_back(std::move(words));
    }
    return lines;
}

// The secrets of one setting: every value of a password setting, and the password of a database
// connect string given as a dataset.
std::vector<std::string> settingSecrets(const Words& line)
{
    std::vector<std::string> secrets;
    if (!line.empty() && isSecretName(line.front()))
        secrets.insert(secrets.end(), line.begin() + 1, line.end());
    // Looks only at the first word after the keyword. This check is independent of the one above,
    // so a line may add secrets through both.
    if (line.size() > 1 && endsWithIgnoreCase(line.front(), "_DATASET"))
        if (std::string password = connectStringPassword(line[1]); !password.empty())
            secrets.push_back(std::move(password));
    return secrets;
}

// Finds the object among those the session owns, destroys it and clears the caller's pointer.
// 0 for a null pointer too; 1 for an object the session did not make.
template <class Owned, class Handed> int destroyOwned(std::vector<std::unique_ptr<Owned>>& owned, Handed** handed)
{
    if (!handed || !*handed)
        return 0;
    // Compares as the interface type that was handed out, because an object's address may differ
    // from that of its base part. The handed pointer itself is only compared, not followed, so an
    // unknown one is refused without touching its target.
    const auto found = std::find_if(owned.begin(), owned.end(),
                                    [&](const auto& object) { return static_cast<Handed*>(object.get()) == *handed; });
    if (found == owned.end())
        return 1;
    // Erasing the owning pointer runs the destructor. The caller's pointer is cleared only on this
    // path; a refused one keeps its value.
    owned.erase(found);
    *handed = nullptr;
    return 0;
}

// Takes ownership and returns the bare pointer for the caller. The pointer stays valid as the list
// grows, since only the owning pointers move and not the objects.
template <class Owned> Owned* keep(std::vector<std::unique_ptr<Owned>>& owned, std::unique_ptr<Owned> object)
{
    owned.push_back(std::move(object));
    return owned.back().get();
}

} // namespace

// log_ is built from the context's log and from lastError_, so both members must stay declared
// before it in the class.
Session::Session(std::string home) : context_(std::move(home), nullptr), log_(context_.log(), lastError_)
{
}

// Defined here, where the dialog, reader and writer classes are complete; the header only declares
// them, and destroying their owning pointers needs the full types.
Session::~Session() = default;

void Session::setError(const std::string& text, int status)
{
    EngineLogFile& log = context_.log();
    // Shown to the user as it is: masked as every log line is, each reason a line of its own.
    std::string error = log.filter(text);
    if (status != 0)
        error += " (status " + formatNumber(status) + ")";
    // A plug-in that said no may have told why in a note; an engine failure takes its errors alone.
    const char* separator = ": ";
    // The first reason follows a colon and the others a line break: "Cannot open" with status 3
    // and the reasons A and B becomes "Cannot open (status 3): A", then B on a second line.
    for (const std::string& reason : log_.takeReasons(status != 0)) {
        error += separator + log.filter(reason);
        separator = "\n";
    }
    lastError_ = std::move(error);
}

// The secrets go to the engine log, whose filter setError also applies, so one registration covers
// both the log and the error text. It works only for text filtered afterwards.
void Session::learnSecrets(const std::vector<Words>& settings)
{
    for (const Words& line : settings)
        for (const std::string& secret : settingSecrets(line))
            context_.log().addSecret(secret);
}

void Session::learnSecrets(const std::string& dataset, const IVKXStringArray& params)
{
    if (const std::string password = connectStringPassword(dataset); !password.empty())
        context_.log().addSecret(password);
    // Open parameters come as name and value pairs.
    std::vector<Words> pairs;
    // A last name without a value is left out. Each pair takes the shape of a setting line, name
    // first, so the same rules find its secrets; null texts become empty ones.
    for (int i = 0; i + 1 < params.entries(); i += 2) {
        const char* name = params.elementAt(i);
        const char* value = params.elementAt(i + 1);
        pairs.push_back({name ? name : "", value ? value : ""});
    }
    learnSecrets(pairs);
}

const FormatRegistry* Session::registry()
{
    std::string error;
    const FormatRegistry* registry = context_.registry(error);
    if (!registry)
        setError(error);
    return registry;
}

// Unlike registry(), this leaves the session's error text alone. Null means either an unreadable
// registry or an unknown name.
const FormatEntry* Session::formatEntry(const std::string& name)
{
    std::string error;
    const FormatRegistry* formats = context_.registry(error);
    return formats ? formats->find(name) : nullptr;
}

// The argument is ignored. Success, 0, means that the format registry could be read; otherwise the
// result is 1 and the error text is set.
int Session::init(int)
{
    return guarded(*this, 1, [&] { return registry() ? 0 : 1; });
}

// Looks up a format for one direction and sets the error text on every failure. A null or empty
// name is reported like an unknown one.
const FormatEntry* Session::format(const char* name, bool reader)
{
    const FormatRegistry* formats = registry();
    if (!formats)
        return nullptr;
    const std::string wanted = name ? name : "";
    const FormatEntry* entry = wanted.empty() ? nullptr : formats->find(wanted);
    if (!entry) {
        setError("The format `" + wanted + "' is not in the engine's format registry");
        return nullptr;
    }
    // An empty reader or writer type in the entry marks a direction the format does not support.
    if ((reader ? entry->readerType : entry->writerType).empty()) {
        setError("The format " + entry->name + (reader ? " cannot be read" : " cannot be written"));
        return nullptr;
    }
    return entry;
}

// Reports through error and not through the session's error text, which is left to the caller. A
// failed load is not remembered, so the next call tries again.
const Plugin* Session::plugin(const std::string& formatName, std::string& error)
{
    if (const auto loaded = plugins_.find(formatName); loaded != plugins_.end())
        return loaded->second.get();
    const FormatRegistry* formats = context_.registry(error);
    const FormatEntry* entry = formats ? formats->find(formatName) : nullptr;
    if (!entry) {
        // Without a registry, error already holds the reason from reading it and must not be
        // overwritten.
        if (formats)
            error = "The format `" + formatName + "' is not in the engine's format registry";
        return nullptr;
    }
    std::unique_ptr<Plugin> loaded = Plugin::load(pluginPath(entry->pluginFile), error);
    if (!loaded)
        return nullptr;
    return (plugins_[formatName] = std::move(loaded)).get();
}

// The result refers to this session's log and coordinate systems and to the caller's mapping, so
// all of them must outlive whatever uses it.
EngineObjects Session::engineObjects(EngineMappingFile& mapping)
{
    return {&log_, &mapping, &context_.coordSys()};
}

IVKXSessionReader* Session::createReader(const char* formatName, int viewing, IVKXStringArray& settings)
{
    return guarded<IVKXSessionReader*>(*this, nullptr, [&]() -> IVKXSessionReader* {
        // Order matters: secrets are learned before the format lookup and the plug-in's creation,
        // both of which can produce messages, and before the lines are moved into the reader.
        std::vector<Words> lines = settingLines(settings);
        learnSecrets(lines);
        const FormatEntry* entry = format(formatName, true);
        if (!entry)
            return nullptr;
        auto reader = std::make_unique<SessionReader>(*this, *entry, viewing != 0, std::move(lines));
        // A reader that fails to create is destroyed on return and never enters readers_, so the
        // list holds only readers that were created successfully.
        if (!reader->create())
            return nullptr;
        return keep(readers_, std::move(reader));
    });
}

const SessionReader* Session::readerOf(const std::string& formatName, const std::string& dataset) const
{
    for (const auto& reader : readers_) {
        if (!reader->isOpen())
            continue;
        // The overload with an error code answers false instead of throwing when a dataset is no
        // existing file, such as a connect string; the comparison of text and format then decides.
        // For existing files it sees through different spellings, so "a.txt" and "./a.txt" in one
        // folder are the same.
        std::error_code failed;
        if (std::filesystem::equivalent(reader->dataset(), dataset, failed) ||
            (reader->dataset() == dataset && equalsIgnoreCase(reader->formatName(), formatName)))
            return reader.get();
    }
    return nullptr;
}

const SessionReader* Session::readerThatFilled(const IVKXFeature& feature) const
{
    for (const auto& reader : readers_)
        if (reader->isOpen() && reader->filled(feature))
            return reader.get();
    return nullptr;
}

// The argument is compared but not dereferenced, so a pointer to a reader already destroyed may be
// passed.
bool Session::isOpenReader(const SessionReader* reader) const
{
    return std::any_of(readers_.begin(), readers_.end(),
                       [&](const auto& owned) { return owned.get() == reader && owned->isOpen(); });
}

int Session::destroyReader(IVKXSessionReader** reader)
{
    return destroyOwned(readers_, reader);
}

IVKXSessionWriter* Session::createWriter(const char* formatName, IVKXStringArray& settings)
{
    return guarded<IVKXSessionWriter*>(*this, nullptr, [&]() -> IVKXSessionWriter* {
        // Same order as in createReader, with the format checked for writing instead of reading.
        std::vector<Words> lines = settingLines(settings);
        learnSecrets(lines);
        const FormatEntry* entry = format(formatName, false);
        if (!entry)
            return nullptr;
        auto writer = std::make_unique<SessionWriter>(*this, *entry, std::move(lines));
        if (!writer->create())
            return nullptr;
        return keep(writers_, std::move(writer));
    });
}

int Session::destroyWriter(IVKXSessionWriter** writer)
{
    return destroyOwned(writers_, writer);
}

IVKXFeature* Session::createFeature()
{
    return guarded<IVKXFeature*>(*this, nullptr, [&]() -> IVKXFeature* { return keep(features_, std::make_unique<EngineFeature>()); });
}

int Session::destroyFeature(IVKXFeature** feature)
{
    return destroyOwned(features_, feature);
}

IVKXFeatureVector* Session::createFeatureVector()
{
    return guarded<IVKXFeatureVector*>(*this, nullptr, [&]() -> IVKXFeatureVector* { return keep(vectors_, std::make_unique<EngineFeatureVector>()); });
}

int Session::destroyFeatureVector(IVKXFeatureVector** vector)
{
    return destroyOwned(vectors_, vector);
}

IVKXString* Session::createString()
{
    return guarded<IVKXString*>(*this, nullptr, [&]() -> IVKXString* { return keep(strings_, std::make_unique<tvvkxString>()); });
}

int Session::destroyString(IVKXString** text)
{
    return destroyOwned(strings_, text);
}

IVKXStringArray* Session::createStringArray()
{
    return guarded<IVKXStringArray*>(*this, nullptr, [&]() -> IVKXStringArray* { return keep(lists_, std::make_unique<tvvkxStringArray>()); });
}

int Session::destroyStringArray(IVKXStringArray** list)
{
    return destroyOwned(lists_, list);
}

int Session::createDialog(IVKXDialog** dialog)
{
    return guarded(*this, 1, [&] { return makeDialog(dialog); });
}

// A null target gives 1 without setting an error text. If the dialog cannot be made, the reason
// becomes the session's error and the caller's pointer is not written.
int Session::makeDialog(IVKXDialog** dialog)
{
    if (!dialog)
        return 1;
    std::string error;
    std::unique_ptr<SessionDialog> made = SessionDialog::make(*this, error);
    if (!made) {
        setError(error);
        return 1;
    }
    *dialog = keep(dialogs_, std::move(made));
    return 0;
}

int Session::destroyDialog(IVKXDialog** dialog)
{
    return destroyOwned(dialogs_, dialog);
}

} // namespace vkxengine

// The session's two exports, the only way in for a program that hosts the engine. No exception
// leaves them.
extern "C" {

VKX_EXPORT int VKX_createSession(IVKXSession** session)
{
    if (!session)
        return 1;
    *session = nullptr;
    // The caller's pointer was cleared first, so any failure in here leaves it null along with the
    // result 1.
    try {
        char home[VKX_ENV_BUFFER_SIZE];
        VKX_home(home);
        *session = new vkxengine::Session(home);
        return 0;
    } catch (...) {
        return 1;
    }
}

// The cast is unchecked, so the pointer must come from VKX_createSession. A null session is
// accepted and gives 0, since deleting null does nothing; a null address gives 1. The pointer is
// cleared even when destruction throws, so the session cannot be deleted twice through it.
VKX_EXPORT int VKX_destroySession(IVKXSession** session)
{
    if (!session)
        return 1;
    try {
        delete static_cast<vkxengine::Session*>(*session);
    } catch (...) {
        *session = nullptr;
        return 1;
    }
    *session = nullptr;
    return 0;
}
}

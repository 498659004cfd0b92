/*
 * Turns the registry entries of an installation into folder names, and reads and writes text
 * values below its keys. The public read and write calls build a full key from the product key or
 * the maker key and pass it to one shared read or write, which leaves its outcome in status_. The
 * product key depends on isServerInstalled, whose answer is kept for the whole process, so a
 * change of installation goes unnoticed until resetProcessState. The folder calls go through
 * filesPath, which keeps its first good answer in path_, and then append a fixed name.
 */
#include "tvSettings.h"

#include <cstring>
#include <optional>

#include "registry.h"
#include "tempfile.h"

namespace {

const char* const makerKey = "SOFTWARE\\Terrova AG";
const char* const serverKey = "SOFTWARE\\Terrova AG\\Terrova Server";
const char* const serverProductKey = "SOFTWARE\\Terrova AG\\Terrova Server\\1.1";
const char* const clientProductKey = "SOFTWARE\\Terrova AG\\Terrova Server Client\\1.1";
const char* const filesPathValue = "Terrova files path";
// Values are read into buffers of this size on the original platform; a longer one is a failure.
constexpr std::size_t maxValueBytes = 1000;

// Process-wide: the answer of isServerInstalled once it was asked.
struct ProcessState {
    std::optional<bool> serverInstalled;
};

// Handed out by reference, so that callers fill and reset the one shared object.
ProcessState& processState()
{
    static ProcessState state;
    return state;
}

vkxos::Registry machineRegistry()
{
    return vkxos::Registry(vkxos::RegistryHive::LocalMachine);
}

tvtString productKey()
{
    return tvInstallSettings::isServerInstalled() ? serverProductKey : clientProductKey;
}

// A null or empty subkey gives the key itself; "Plugins" below makerKey gives "SOFTWARE\Terrova
// AG\Plugins".
tvtString keyBelow(const char* key, const char* subkey)
{
    tvtString path(key);
    if (subkey != nullptr && *subkey != '\0') {
        path.append('\\');
        path.append(subkey);
    }
    return path;
}

bool endsInSeparator(const tvtString& path)
{
    // The length test keeps an empty path from being indexed at length - 1, which would wrap
    // round.
    const char last = path.length() > 0 ? path.at(path.length() - 1) : '\0';
    return last == '/' || last == '\\';
}

} // namespace

bool tvInstallSettings::isServerInstalled()
{
    auto& state = processState();
    // Tests whether there is an answer, not what it is, so a remembered "not installed" is not
    // asked again.
    if (!state.serverInstalled)
        state.serverInstalled = machineRegistry().keyExists(serverKey);
    return *state.serverInstalled;
}

void tvInstallSettings::resetProcessState()
{
    processState() = ProcessState{};
}

bool tvInstallSettings::filesPath()
{
    if (path_.length() > 0)
        return true;
    const auto value = machineRegistry().readString(productKey().c_str(), filesPathValue);
    // A missing, an empty and an overlong text fail alike; 999 bytes is the longest accepted. As
    // path_ stays empty, the next call asks the registry again.
    if (!value || value->empty() || value->size() >= maxValueBytes) {
        status_ = statusQueryFailure;
        return false;
    }
    path_ = value->c_str();
    // Hand-edited settings may lack the final separator the subfolder names are appended to.
    if (!endsInSeparator(path_))
        path_.append('/');
    status_ = 0;
    return true;
}

bool tvInstallSettings::subFolder(tvtString& folder, const char* name)
{
    if (folder.length() > 0)
        return true;
    if (!filesPath())
        return false;
    folder = path_ + tvtString(name);
    return true;
}

bool tvInstallSettings::subFolder(char* buffer, std::size_t size, const char* name)
{
    if (buffer == nullptr || size == 0)
        return false;
    // The first byte is read before anything is written, so the caller must have set it, to zero
    // when it wants the folder filled in.
    if (buffer[0] != '\0')
        return true;
    tvtString folder;
    // The terminating zero needs room too: a folder of 10 characters needs a size of at least 11.
    // On failure the buffer is left untouched.
    if (!subFolder(folder, name) || folder.length() >= size)
        return false;
    std::memcpy(buffer, folder.c_str(), folder.length() + 1);
    return true;
}

tvtString tvInstallSettings::tempFolder() const
{
    return tvtString(vkxos::tempFolder().c_str());
}

bool tvInstallSettings::read(const tvtString& key, tvvkxStringArray& names, tvvkxStringArray* values)
{
    const auto stored = machineRegistry().values(key.c_str());
    if (!stored) {
        status_ = statusQueryFailure;
        return false;
    }
    status_ = 0;
    // The list chooses the mode: names filled in by one call select just those values when the
    // same list is passed again.
    if (names.entries() == 0) {
        for (const auto& [name, text] : *stored) {
            names.append(name.c_str());
            if (values != nullptr)
                values->append(text.c_str());
        }
        return true;
    }
    const auto registry = machineRegistry();
    // Texts are appended as they are found, so a failure at the third name leaves the first two in
    // values.
    for (int i = 0; i < names.entries(); ++i) {
        const auto text = registry.readString(key.c_str(), names.elementAt(i));
        if (!text || text->size() >= maxValueBytes) {
            status_ = statusQueryFailure;
            return false;
        }
        if (values != nullptr)
            values->append(text->c_str());
    }
    return true;
}

bool tvInstallSettings::readValues(const char* subkey, tvvkxStringArray& names, tvvkxStringArray* values)
{
    return read(keyBelow(productKey().c_str(), subkey), names, values);
}

bool tvInstallSettings::readMakerValues(const char* subkey, tvvkxStringArray& names, tvvkxStringArray* values)
{
    return read(keyBelow(makerKey, subkey), names, values);
}

bool tvInstallSettings::write(const tvtString& key, const char* subkey, const tvvkxStringArray& names,
                              const tvvkxStringArray& values)
{
    // An empty subkey must be refused here, because keyBelow would take it for the key itself; a
    // null one is the accepted way to ask for that.
    const bool badSubkey = subkey != nullptr && (*subkey == '\0' || *subkey == '\\');
    if (badSubkey || names.entries() != values.entries()) {
        status_ = statusInvalidFormat;
        return false;
    }
    auto registry = machineRegistry();
    const tvtString path = keyBelow(key.c_str(), subkey);
    if (!registry.createKey(path.c_str())) {
        status_ = statusQueryFailure;
        return false;
    }
    // Values written before a failure stay written; nothing is rolled back.
    for (int i = 0; i < names.entries(); ++i) {
        if (!registry.writeString(path.c_str(), names.elementAt(i), values.elementAt(i))) {
            status_ = statusQueryFailure;
            return false;
        }
    }
    status_ = 0;
    return true;
}

bool tvInstallSettings::writeValues(const char* subkey, const tvvkxStringArray& names,
                                    const tvvkxStringArray& values)
{
    return write(productKey(), subkey, names, values);
}

bool tvInstallSettings::writeMakerValues(const char* subkey, const tvvkxStringArray& names,
                                         const tvvkxStringArray& values)
{
    return write(makerKey, subkey, names, values);
}

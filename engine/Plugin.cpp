/*
 * Opens a plug-in module, binds its exports by name and turns its failures into error texts.
 * Loading either yields a plug-in with all its exports bound and its version matched, or nothing
 * and a reason. Creating then runs the export inside an exception guard and hands the raw pointer
 * to a wrapper, which later comes back here to destroy it. The module is unloaded with the Plugin,
 * so wrappers must go first.
 */
#include "Plugin.h"

#include <cstring>
#include <exception>
#include <dlfcn.h>

namespace vkxengine {

namespace {

// Fn is deduced from the pointer passed in, so the cast takes the type of the variable it fills.
template <class Fn> bool bind(void* handle, const char* name, Fn& fn, const std::string& path, std::string& error)
{
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (fn)
        return true;
    error = "The plug-in `" + path + "' does not export " + name;
    return false;
}

} // namespace

std::unique_ptr<Plugin> Plugin::load(const std::string& path, std::string& error)
{
    // RTLD_NOW makes an unresolved symbol fail here, with a reason, instead of at a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = "Unable to load the plug-in `" + path + "': " + (reason ? reason : "unknown reason");
        return nullptr;
    }
    std::unique_ptr<Plugin> plugin(new Plugin);
    plugin->path_ = path;
    // From here on the destructor owns the handle: each early return below also closes the module.
    plugin->handle_ = handle;
    VKX_apiVersionFn apiVersion = nullptr;
    // The chain stops at the first missing export, so error names that one.
    if (!bind(handle, "VKX_apiVersion", apiVersion, path, error) ||
        !bind(handle, "VKX_createReader", plugin->createReader_, path, error) ||
        !bind(handle, "VKX_createWriter", plugin->createWriter_, path, error) ||
        !bind(handle, "VKX_destroyReader", plugin->destroyReader_, path, error) ||
        !bind(handle, "VKX_destroyWriter", plugin->destroyWriter_, path, error))
        return nullptr;
    const char* version = apiVersion();
    // Versions must match exactly, character for character; a null answer is refused and shown as
    // empty.
    if (!version || std::strcmp(version, VKX_API_VERSION) != 0) {
        error = "The plug-in `" + path + "' answers the interface version `" + (version ? version : "") +
                "' where `" VKX_API_VERSION "' is needed";
        return nullptr;
    }
    return plugin;
}

Plugin::~Plugin()
{
    if (handle_)
        dlclose(handle_);
}

// Writes error only when f throws; the exception's text is copied into it before the exception is
// gone.
template <class F> bool Plugin::guarded(const char* call, std::string& error, F&& f) const
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        error = "The plug-in `" + path_ + "' threw out of " + call + ": " + e.what();
    } catch (...) {
        error = "The plug-in `" + path_ + "' threw out of " + call;
    }
    return false;
}

void Plugin::destroy(IVKXReader*& reader) const noexcept
{
    // A wrapper's destructor leads here, so an exception let through would end the process.
    try {
        destroyReader_(&reader);
    } catch (...) {
        // Nothing more can be done for an object whose plug-in fails to destroy it.
    }
}

void Plugin::destroy(IVKXWriter*& writer) const noexcept
{
    try {
        destroyWriter_(&writer);
    } catch (...) {
    }
}

PluginReader Plugin::createReader(const EngineObjects& objects, const std::string& type, const std::string& keyword,
                                  std::string& error) const
{
    // A plug-in answers 0 even when it made nothing: only the pointer tells.
    IVKXReader* reader = nullptr;
    if (!guarded("VKX_createReader", error, [&] {
            createReader_(objects.log, objects.mapping, objects.coordSys, &reader, type.c_str(), keyword.c_str());
        }))
        return {};
    if (!reader)
        error = "The plug-in `" + path_ + "' made no reader of type " + type;
    // A null pointer gives a wrapper that tests false and destroys nothing.
    return PluginReader(this, reader);
}

PluginWriter Plugin::createWriter(const EngineObjects& objects, const std::string& type, const std::string& keyword,
                                  std::string& error) const
{
    IVKXWriter* writer = nullptr;
    if (!guarded("VKX_createWriter", error, [&] {
            createWriter_(objects.log, objects.mapping, objects.coordSys, &writer, type.c_str(), keyword.c_str());
        }))
        return {};
    if (!writer)
        error = "The plug-in `" + path_ + "' made no writer of type " + type;
    return PluginWriter(this, writer);
}

} // namespace vkxengine

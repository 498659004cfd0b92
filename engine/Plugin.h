#pragma once
// A loaded plug-in: the module opened by path (RTLD_NOW | RTLD_LOCAL, so that two plug-ins never
// share their copies of the plug-in library), its five exports bound by name and its version checked.
// Every failure is explained by a message that names the file and what was wrong.
//
// Readers and writers come wrapped: the wrapper destroys its object through the plug-in's export.
// The caller keeps the engine objects handed to a create alive until every object made with them is
// destroyed, and the plug-in loaded until then too.

#include "vkxinterfaces.h"

#include <memory>
#include <string>

namespace vkxengine {

class Plugin;

template <class T> class PluginObject {
public:
    PluginObject() = default;
    PluginObject(const Plugin* plugin, T* object) : plugin_(plugin), object_(object) {}
    PluginObject(PluginObject&& other) noexcept : plugin_(other.plugin_), object_(other.object_) { other.object_ = nullptr; }
    PluginObject& operator=(PluginObject&& other) noexcept;
    PluginObject(const PluginObject&) = delete;
    PluginObject& operator=(const PluginObject&) = delete;
    ~PluginObject() { reset(); }

    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset();

private:
    const Plugin* plugin_ = nullptr;
    T* object_ = nullptr;
};

using PluginReader = PluginObject<IVKXReader>;
using PluginWriter = PluginObject<IVKXWriter>;

struct EngineObjects {
    IVKXLogFile* log;
    IVKXMappingFile* mapping;
    IVKXCoordSysManager* coordSys;
};

class Plugin {
public:
    // Nothing, with the reason in error, when the module cannot be loaded or is not a plug-in.
    static std::unique_ptr<Plugin> load(const std::string& path, std::string& error);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    ~Plugin();

    // An empty object, with the reason in error, when the plug-in made none.
    PluginReader createReader(const EngineObjects& objects, const std::string& type, const std::string& keyword,
                              std::string& error) const;
    PluginWriter createWriter(const EngineObjects& objects, const std::string& type, const std::string& keyword,
                              std::string& error) const;

    // An exception out of a create or destroy export is caught: a create gives no object and the reason.
    void destroy(IVKXReader*& reader) const noexcept;
    void destroy(IVKXWriter*& writer) const noexcept;
    const std::string& path() const { return path_; }

private:
    Plugin() = default;
    template <class F> bool guarded(const char* call, std::string& error, F&& f) const;

    std::string path_;
    void* handle_ = nullptr;
    VKX_createReaderFn createReader_ = nullptr;
    VKX_createWriterFn createWriter_ = nullptr;
    VKX_destroyReaderFn destroyReader_ = nullptr;
    VKX_destroyWriterFn destroyWriter_ = nullptr;
};

template <class T> PluginObject<T>& PluginObject<T>::operator=(PluginObject&& other) noexcept
{
    if (this != &other) {
        reset();
        plugin_ = other.plugin_;
        object_ = other.object_;
        other.object_ = nullptr;
    }
    return *this;
}

template <class T> void PluginObject<T>::reset()
{
    if (object_ && plugin_)
        plugin_->destroy(object_);
    object_ = nullptr;
}

} // namespace vkxengine

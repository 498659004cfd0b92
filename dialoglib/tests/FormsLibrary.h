/*
 * Loads the dialog library at run time and turns its exports into typed function pointers that a
 * test calls like methods. The constructor either binds every pointer or throws, so a finished
 * object has no null entry. The pointers lead into the loaded library and must not be used once
 * the object is gone.
 */
#pragma once
// The dialog library as a host sees it: loaded with dlopen, its ten exports bound by name.

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vkxformstest {

struct FormsLibrary {
    using Call0 = int32_t (*)();
    using Call1 = int32_t (*)(const char*);
    using Out1 = int32_t (*)(char*);
    using Call2 = int32_t (*)(const char*, const char*);
    using Guess = int32_t (*)(const char*, char*);
    using Out6 = int32_t (*)(char*, char*, char*, char*, char*, char*);
    using Out7 = int32_t (*)(char*, char*, char*, char*, char*, char*, char*);

    // RTLD_NOW makes an unresolved symbol fail here and not at a later call, and RTLD_LOCAL keeps
    // the library's symbols from serving libraries loaded afterwards.
    explicit FormsLibrary(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle)
            throw std::runtime_error(dlerror());
        bind(Shutdown, "VKXFORMS_Shutdown");
        bind(GenerateDialogSourceDataset, "VKXFORMS_GenerateDialogSourceDataset");
        bind(GenerateDialog, "VKXFORMS_GenerateDialog");
        bind(AboutDialog, "VKXFORMS_AboutDialog");
        bind(Initialize, "VKXFORMS_Initialize");
        bind(DestDialogResults, "VKXFORMS_DestDialogResults");
        bind(DestDialog, "VKXFORMS_DestDialog");
        bind(SourceDialogResults, "VKXFORMS_SourceDialogResults");
        bind(GuessFormat, "VKXFORMS_GuessFormat");
        bind(SourceDialog, "VKXFORMS_SourceDialog");
    }
    ~FormsLibrary() { dlclose(handle); }
    // A copy would close the same handle a second time.
    FormsLibrary(const FormsLibrary&) = delete;
    FormsLibrary& operator=(const FormsLibrary&) = delete;

    void* handle;
    Call0 Shutdown = nullptr;
    Call1 GenerateDialogSourceDataset = nullptr;
    Out1 GenerateDialog = nullptr;
    Call1 AboutDialog = nullptr;
    Call0 Initialize = nullptr;
    Out6 DestDialogResults = nullptr;
    Call2 DestDialog = nullptr;
    Out7 SourceDialogResults = nullptr;
    Guess GuessFormat = nullptr;
    Call2 SourceDialog = nullptr;

private:
    template <class F> void bind(F& f, const char* name)
    {
        // dlsym knows nothing of types, so the pointer's declared signature must match the export
        // exactly.
        f = reinterpret_cast<F>(dlsym(handle, name));
        if (!f)
            throw std::runtime_error(std::string("missing export ") + name);
    }
};

} // namespace vkxformstest

#pragma once
// Calls into a plug-in: an exception thrown through one is caught at the call, logged as a FATAL line
// that names the call, and answered as a failing status, so that the run still ends with its verdict.

#include "LogFile.h"

#include <exception>
#include <string>

namespace vkxengine {

class PluginCalls {
public:
    static constexpr int kThrew = -1;

    explicit PluginCalls(EngineLogFile& log) : log_(log) {}

    // f returns the plug-in's status (int) or nothing.
    template <class F> int operator()(const char* call, F&& f) noexcept
    {
        try {
            if constexpr (std::is_void_v<decltype(f())>) {
                f();
                return 0;
            } else {
                return f();
            }
        } catch (const std::exception& e) {
            thrown(call, e.what());
        } catch (...) {
            thrown(call, "an exception of unknown type");
        }
        return kThrew;
    }

private:
    void thrown(const char* call, const char* what) noexcept
    {
        try {
            log_.write(VKX_LOG_FATAL, std::string("The plug-in threw out of ") + call + ": " + what);
        } catch (...) {
        }
    }

    EngineLogFile& log_;
};

} // namespace vkxengine

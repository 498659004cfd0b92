#pragma once
// Include in the source files of a GoogleTest executable whose tests need widgets: the
// application object then exists while the tests run, on the offscreen platform unless another is
// named. The toolkit keeps caches until the process ends, which the leak checker would report, so
// such executables run without it.

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace vcl::test {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[8] = "vkxtest";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const qtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace vcl::test

extern "C" inline __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "detect_leaks=0";
}

#pragma once
// A comma-decimal locale for the tests that show that number text ignores the process locale.
//
// The locale is built into the build tree (VKX_TEST_LOCALE_DIR). LOCPATH names that folder only while
// LC_NUMERIC switches to it: with LOCPATH in the environment the C library loses the path it builds
// in every newlocale() of the C locale (library constructors call it before main), and the leak
// checker of a sanitizer build reports that.

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

class CommaLocale
{
public:
    // Switches LC_NUMERIC to the comma locale when it can be had; see available().
    CommaLocale()
    {
        const char* before = std::getenv("LOCPATH");
        const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("LOCPATH", VKX_TEST_LOCALE_DIR, 1);
        available_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        if (saved)
            ::setenv("LOCPATH", saved->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }
    ~CommaLocale() { restore(); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool available() const { return available_; }
    // Back to the C locale before the guard ends (to compare results outside the comma locale).
    void restore() { std::setlocale(LC_NUMERIC, "C"); }

private:
    bool available_ = false;
};

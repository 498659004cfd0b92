#pragma once
// A framework home of its own for one test: a temporary folder whose "messages" sub-folder holds the
// files the test writes. The catalogue starts unloaded and is forgotten again afterwards.

#include "TestFolder.h"
#include "internat.h"
#include "kvtutil.h"

#include <cstdlib>

class CatalogueHome
{
public:
    CatalogueHome()
    {
        std::filesystem::create_directories(messages());
        kvt::setFrameworkHome(folder_.path().string());
        kvt::MessageCatalogue::reset();
        ::unsetenv("VKX_MSG_NUM_OUTPUT");
    }
    ~CatalogueHome()
    {
        kvt::setFrameworkHome("");
        kvt::MessageCatalogue::reset();
        ::unsetenv("VKX_MSG_NUM_OUTPUT");
    }

    std::filesystem::path messages() const { return folder_.path() / "messages"; }

    void writeMessages(const std::string& name, const std::string& content) const
    {
        folder_.write("messages/" + name, content);
    }

    const TestFolder& folder() const { return folder_; }

private:
    TestFolder folder_;
};

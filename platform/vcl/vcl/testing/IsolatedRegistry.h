#pragma once
// Gives a test a registry of its own: $VKX_REGISTRY_DIR points at a new empty folder for as long as
// the object lives, and the folder is removed afterwards.

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace vcl::test {

class IsolatedRegistry {
public:
    IsolatedRegistry()
        : saved_(qgetenv("VKX_REGISTRY_DIR")), hadValue_(qEnvironmentVariableIsSet("VKX_REGISTRY_DIR"))
    {
        qputenv("VKX_REGISTRY_DIR", QDir(folder_.path()).absolutePath().toLocal8Bit());
    }
    ~IsolatedRegistry()
    {
        if (hadValue_)
            qputenv("VKX_REGISTRY_DIR", saved_);
        else
            qunsetenv("VKX_REGISTRY_DIR");
    }
    IsolatedRegistry(const IsolatedRegistry&) = delete;
    IsolatedRegistry& operator=(const IsolatedRegistry&) = delete;

    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    QByteArray saved_;
    bool hadValue_;
};

} // namespace vcl::test

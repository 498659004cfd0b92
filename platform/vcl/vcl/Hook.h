#pragma once
// The one place where each kind of hook is kept: one slot per hook type.

#include <utility>

namespace vcl::detail {

template <class Hook> Hook& hookSlot()
{
    static Hook hook;
    return hook;
}

// Installs hook and returns the one it replaces.
template <class Hook> Hook replaceHook(Hook hook)
{
    return std::exchange(hookSlot<Hook>(), std::move(hook));
}

} // namespace vcl::detail

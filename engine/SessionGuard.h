#pragma once
// No exception leaves an operation of a session object: one that escapes the body (memory running
// out while a dataset is read, say) becomes the session's error text and the operation's failure.
// Each operation is a call of its own: what a plug-in said in an earlier one explains none of its
// failures.

#include "Session.h"

#include <exception>
#include <new>
#include <string>

namespace vkxengine {

template <class Result, class Body> Result guarded(Session& session, Result failure, Body&& body) noexcept
{
    session.forgetPluginMessages();
    try {
        return body();
    } catch (const std::bad_alloc&) {
        session.setError("The engine ran out of memory");
    } catch (const std::exception& e) {
        session.setError(std::string("The engine failed: ") + e.what());
    } catch (...) {
        session.setError("The engine failed");
    }
    return failure;
}

} // namespace vkxengine

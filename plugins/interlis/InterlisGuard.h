#pragma once
// No exception may cross an export or an engine operation: each runs through this guard, which turns
// anything thrown (in practice a failed allocation) into the operation's failure value.

#include <utility>

template <typename Operation>
int interlisGuarded(int failure, Operation&& operation) noexcept
{
    try {
        return std::forward<Operation>(operation)();
    } catch (...) {
        return failure;
    }
}

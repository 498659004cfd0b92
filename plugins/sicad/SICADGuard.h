#pragma once
// No exception leaves an operation the engine calls: a failure that throws (memory running out)
// answers the operation's failure status instead.

template <typename Operation> int sicadGuarded(int failure, Operation operation) noexcept
{
    try {
        return operation();
    } catch (...) {
        return failure;
    }
}

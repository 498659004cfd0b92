#pragma once
// An ordered list of values in the Tools.h++ style over std::vector: values keep the order in
// which they were inserted; the initial capacity is a hint, the list grows as values arrive.

#include <cstddef>
#include <utility>
#include <vector>

template <typename T> class RWTValOrderedVector
{
public:
    explicit RWTValOrderedVector(std::size_t capacity = 64) { values_.reserve(capacity); }

    void insert(T value) { values_.push_back(std::move(value)); }
    std::size_t entries() const { return values_.size(); }
    bool isEmpty() const { return values_.empty(); }
    std::size_t capacity() const { return values_.capacity(); }

    T& operator[](std::size_t i) { return values_[i]; }
    const T& operator[](std::size_t i) const { return values_[i]; }

    // Removes and returns the first value; the list must not be empty.
    T removeFirst()
    {
        T first = std::move(values_.front());
        values_.erase(values_.begin());
        return first;
    }

    // Removes the value at position i; the values behind it move up by one.
    void removeAt(std::size_t i) { values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i)); }

    void clear() { values_.clear(); }

    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

private:
    std::vector<T> values_;
};

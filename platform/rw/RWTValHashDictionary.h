#pragma once
// Hash dictionaries and hash sets in the Tools.h++ style over the standard unordered containers.
// The caller names the hash function and the initial bucket count, as the old classes required.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

template <typename K, typename V, typename Hash = std::hash<K>> class RWTValHashDictionary
{
public:
    explicit RWTValHashDictionary(std::size_t buckets = 64, Hash hash = Hash()) : map_(buckets, hash) {}

    // Adds the pair; a key already present keeps its old value and the call answers false.
    bool insertKeyAndValue(const K& key, V value) { return map_.emplace(key, std::move(value)).second; }

    // The value stored under the key, or null.
    V* findValue(const K& key)
    {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }

    bool contains(const K& key) const { return map_.count(key) != 0; }

    // Removes the key; answers whether it was present.
    bool remove(const K& key) { return map_.erase(key) != 0; }

    std::size_t entries() const { return map_.size(); }
    bool isEmpty() const { return map_.empty(); }
    void clear() { map_.clear(); }

    auto begin() { return map_.begin(); }
    auto end() { return map_.end(); }

private:
    std::unordered_map<K, V, Hash> map_;
};

template <typename T, typename Hash = std::hash<T>> class RWTValHashSet
{
public:
    explicit RWTValHashSet(std::size_t buckets = 64, Hash hash = Hash()) : set_(buckets, hash) {}

    bool insert(const T& value) { return set_.insert(value).second; }
    bool contains(const T& value) const { return set_.count(value) != 0; }
    bool remove(const T& value) { return set_.erase(value) != 0; }
    std::size_t entries() const { return set_.size(); }
    bool isEmpty() const { return set_.empty(); }
    void clear() { set_.clear(); }

private:
    std::unordered_set<T, Hash> set_;
};

// A hash function given as a plain function, as the old classes took it.
template <typename T> struct RWHashFunction {
    std::uint32_t (*function)(T);
    std::size_t operator()(const T& value) const { return function(value); }
};

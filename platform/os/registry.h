#pragma once
// A small registry in place of the system registry. Two hives: the current user's and the local
// machine's. A key path is written as on the original platform, components separated by "\"
// ("SOFTWARE\\Terrova AG\\Terrova Server\\1.1"). Its first component names a text file in the hive's
// folder; the rest of the path names a section of that file, so a settings key ("VKX") is one file
// and each of its sections ("VKXPANEL") one subkey. Values are texts; integers are stored as their
// decimal text. Key and value names compare without regard to ASCII case.
//
// Folders: $VKX_REGISTRY_DIR/user and $VKX_REGISTRY_DIR/machine when that variable is set (tests);
// else $XDG_CONFIG_HOME/vkx (default ~/.config/vkx) and /etc/vkx. The variables are read on every
// call. Every call reads the file afresh, and a write replaces the whole file atomically, so
// several processes may share a hive.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vkxos {

enum class RegistryHive { CurrentUser, LocalMachine };

// The folder that holds a hive's files, ending in "/".
std::string registryFolder(RegistryHive hive);

class Registry {
public:
    using Value = std::pair<std::string, std::string>; // name, text

    explicit Registry(RegistryHive hive) : hive_(hive) {}

    RegistryHive hive() const { return hive_; }

    // A key exists when its section (or a section below it) is in its file.
    bool keyExists(std::string_view key) const;
    // Creates the key and every key above it; true when it exists afterwards.
    bool createKey(std::string_view key);
    // Removes the key with its values and every key below it; true when it is gone afterwards.
    bool deleteKey(std::string_view key);
    // Names of the keys right below a key, in the order of the file.
    std::vector<std::string> subKeys(std::string_view key) const;

    bool valueExists(std::string_view key, std::string_view name) const;
    std::optional<std::string> readString(std::string_view key, std::string_view name) const;
    // Nothing when the value is missing or is not a whole 32-bit decimal number.
    std::optional<std::int32_t> readInteger(std::string_view key, std::string_view name) const;
    // A key's values in the order of the file; nothing when the key does not exist.
    std::optional<std::vector<Value>> values(std::string_view key) const;

    // Writes a value, creating the key when needed.
    bool writeString(std::string_view key, std::string_view name, std::string_view text);
    bool writeInteger(std::string_view key, std::string_view name, std::int32_t number);
    // Writes several values of one key with a single save of its file (each save waits for the disk).
    bool writeStrings(std::string_view key, const std::vector<Value>& values);
    // True when the value is gone afterwards (a missing value or key is no failure).
    bool deleteValue(std::string_view key, std::string_view name);

    // Why the last failing call failed, naming the key or file; empty after a success.
    const std::string& lastError() const { return lastError_; }

private:
    RegistryHive hive_;
    mutable std::string lastError_;
};

} // namespace vkxos

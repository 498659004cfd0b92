#pragma once
// The mapping file as plug-ins see it: its lines as words (keyword first), macros already replaced,
// comments and empty lines left out. When a keyword stands on several lines, the fetch operations
// answer the last of them, so that a line of the parameter file overrides the mapping file's.

#include "Text.h"
#include "WordLines.h"
#include "vkxinterfaces.h"

#include <optional>
#include <string>
#include <vector>

namespace vkxengine {

class EngineMappingFile final : public IVKXMappingFile {
public:
    EngineMappingFile() = default;
    explicit EngineMappingFile(WordLines lines) : lines_(std::move(lines)) {}
    explicit EngineMappingFile(const std::vector<Words>& lines) : lines_(lines) {}
    EngineMappingFile(const EngineMappingFile&) = delete;
    EngineMappingFile& operator=(const EngineMappingFile&) = delete;
    ~EngineMappingFile() = default;

    // Non-zero when the keyword's line has no further word or its first further word is "YES" in any
    // case.
    int fetchFlag(const char* keyword) override;
    int fetchValues(const char* keyword, IVKXStringArray& values) override;
    // The line's second word ("" when it has none).
    int fetchValue(const char* keyword, IVKXString& value) override;
    void startScan() override { cursor_ = 0; }
    int nextLine(IVKXStringArray& words) override;

    // The engine's own look-ups: the last line whose keyword matches, in any case.
    std::optional<Words> findLine(std::string_view keyword) const;
    std::string value(std::string_view keyword) const;
    const WordLines& lines() const { return lines_; }
    void addLine(const Words& words) { lines_.push_back(words); }

private:
    // The index of the last line whose keyword is the given one (in any case unless exact).
    std::optional<size_t> find(std::string_view keyword, bool exact) const;

    WordLines lines_;
    size_t cursor_ = 0;
};

} // namespace vkxengine

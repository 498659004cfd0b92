/*
 * Turns the settings of a translator box into mapping-file lines of a plug-in. bindSettings works
 * on one copy of the given pairs: bindSide goes through the reader's rows and then the writer's,
 * takes out the pairs it uses, and what is left is returned as unbound. Each bound setting yields
 * its macro lines followed by the setting line that refers to them, while the reader's settings
 * are also kept with their actual values.
 */
#include "SettingBindings.h"

#include <algorithm>
#include <array>

namespace vkxengine {

namespace {

using S = SettingSide;

// One row per box setting. The Terrova boxes: the Input Settings box's connection, table list and SQL
// statement; the Output Settings box's connection, its two "On Error" choices (the two words of
// ON_ERROR) and its writer mode.
constexpr std::array kBindings = {
    SettingBinding{"TERROVA", S::reader, "_TV_RD_Server", "SERVER", "", "Terrova Input ODBC Server:"},
    SettingBinding{"TERROVA", S::reader, "_TV_RD_UserName", "USERID", "", "Terrova Input User ID:"},
    SettingBinding{"TERROVA", S::reader, "_TV_RD_Password", "PASSWORD", "", "Terrova Input Password:"},
    SettingBinding{"TERROVA", S::reader, "_TV_RD_Schema", "SCHEMA", "", "Terrova Input Schema:"},
    SettingBinding{"TERROVA", S::reader, "_TV_RD_TableList", "TABLES", "", ""},
    SettingBinding{"TERROVA", S::reader, "_TV_RD_SQL_Statement", "SQL_STATEMENT", "", ""},
    SettingBinding{"TERROVA", S::writer, "_TV_WR_Server", "SERVER", "", "Terrova Output ODBC Server:"},
    SettingBinding{"TERROVA", S::writer, "_TV_WR_UserName", "USERID", "", "Terrova Output User ID:"},
    SettingBinding{"TERROVA", S::writer, "_TV_WR_Password", "PASSWORD", "", "Terrova Output Password:"},
    SettingBinding{"TERROVA", S::writer, "_TV_WR_Schema", "SCHEMA", "", "Terrova Output Schema:"},
    SettingBinding{"TERROVA", S::writer, "_TV_WR_Abort", "ON_ERROR", "CONTINUE", ""},
    SettingBinding{"TERROVA", S::writer, "_TV_WR_Rollback", "ON_ERROR", "ROLLBACK", ""},
    SettingBinding{"TERROVA", S::writer, "_TV_WR_Mode", "WRITER_MODE", "INSERT", ""},
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

} // namespace

std::string macroLines(std::string_view macro, const std::string& value, std::string_view caption)
{
    const std::string name(macro);
    // Returns before value is used, so that a secret cannot get into the text from here.
    if (isSecretName(macro))
        return "DEFAULT_MACRO " + name + "\nGUI PASSWORD " + name + " " +
               std::string(caption.empty() ? macro : caption) + "\n";
    // A macro without a caption gets this line alone: `_TV_WR_Mode` with INSERT gives
    // `DEFAULT_MACRO _TV_WR_Mode INSERT`.
    std::string lines = "DEFAULT_MACRO " + name + " " + value + "\n";
    if (!caption.empty())
        lines += "GUI TEXT " + name + " " + std::string(caption) + "\n";
    return lines;
}

namespace {

// One side's bindings: the pairs of its prefix ("Source", "Dest") and a box macro give their values and
// are taken.
void bindSide(std::string_view type, SettingSide side, const std::string& prefix, const std::string& keyword,
              Pairs& pairs, BoundSettings& bound)
{
    // For a type without rows the pairs stay untouched and so end up in unbound.
    const std::vector<SettingBinding> rows = settingBindings(type, side);
    if (rows.empty())
        return;
    // The macro brings its own leading underscore, so prefix and macro join directly: `Dest` and
    // `_TV_WR_Mode` give `Dest_TV_WR_Mode`. Case counts here, unlike for a setting given directly
    // below.
    const auto given = [&](std::string_view name) {
        return std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == prefix + std::string(name); });
    };
    // The settings in their rows' order, each with its macros; one given directly is the caller's.
    std::vector<std::pair<std::string_view, std::vector<const SettingBinding*>>> settings;
    for (const SettingBinding& row : rows) {
        const auto direct = std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) {
            return equalsIgnoreCase(pair.first, prefix + "_" + std::string(row.setting));
        });
        // The direct pair is left in pairs and reaches the caller through unbound, as does a pair
        // for the box macro of the same setting.
        if (direct != pairs.end())
            continue;
        // Rows of one setting are gathered into one entry, so that they become the words of a
        // single line. The two ON_ERROR rows give `TERROVA_ON_ERROR $(_TV_WR_Abort)
        // $(_TV_WR_Rollback)` for the keyword TERROVA.
        auto entry = std::find_if(settings.begin(), settings.end(), [&](const auto& s) { return s.first == row.setting; });
        if (entry == settings.end())
            entry = settings.insert(settings.end(), {row.setting, {}});
        // Points into rows, which must therefore stay unchanged until the loop below is done.
        entry->second.push_back(&row);
    }
    for (const auto& [setting, macros] : settings) {
        std::string line = keyword + "_" + std::string(setting);
        Words values{line};
        for (const SettingBinding* row : macros) {
            std::string value(row->boxDefault);
            if (const auto pair = given(row->macro); pair != pairs.end()) {
                // Copied before the erase, which destroys the pair. Taking it out keeps it from
                // showing up in unbound as well.
                value = pair->second;
                pairs.erase(pair);
            }
            // The macro's default is written ahead of the setting line that uses it.
            bound.mappingText += macroLines(row->macro, value, row->caption);
            line += " $(" + std::string(row->macro) + ")";
            values.push_back(std::move(value));
        }
        bound.mappingText += line + "\n";
        // These lines hold values instead of macro references, since generation reads the source
        // at once, with no run to fill in the macros.
        if (side == SettingSide::reader)
            bound.readerLines.push_back(std::move(values));
    }
}

} // namespace

std::vector<SettingBinding> settingBindings(std::string_view pluginType, SettingSide side)
{
    // The table's order is kept, and bindSide relies on it for the order of words within a
    // setting.
    std::vector<SettingBinding> rows;
    for (const SettingBinding& row : kBindings)
        if (row.side == side && equalsIgnoreCase(row.pluginType, pluginType))
            rows.push_back(row);
    return rows;
}

BoundSettings bindSettings(std::string_view readerType, std::string_view writerType, const Pairs& settings,
                           const std::string& readerKeyword, const std::string& writerKeyword)
{
    BoundSettings bound;
    // The caller's list stays as it is; both sides take from this copy, and it is moved out only
    // after the second is done.
    Pairs pairs = settings;
    bindSide(readerType, SettingSide::reader, "Source", readerKeyword, pairs, bound);
    bindSide(writerType, SettingSide::writer, "Dest", writerKeyword, pairs, bound);
    bound.unbound = std::move(pairs);
    return bound;
}

} // namespace vkxengine

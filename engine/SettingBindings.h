#pragma once
// The translator's settings boxes hand their settings over as macros (the plain pairs of a parameter
// file's MACRO lines, "--Source_..." / "--Dest_..." pairs on a Generate line), each under the box's
// own name; a plug-in reads settings of its own names from its keyword's mapping-file lines. This
// unit binds the one to the other, from a table of one row per setting: a mapping file generated for
// a source or destination whose plug-in has bindings holds the plug-in's setting lines with the box
// macros as their values ("TERROVA_SERVER $(_TV_WR_Server)") and a DEFAULT_MACRO line for each macro,
// so that the same file runs from the translator (whose MACRO lines win), from its Run command and by
// hand. The connection's macros also get the translator's GUI lines, so that Run asks for them
// (preset with their defaults). A secret (a password) is never written: its macro's default is empty,
// a GUI Password line asks for it, and a run gives it as a macro. Generation's own reading of the source takes
// the values the Generate line gives.

#include "Text.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vkxengine {

enum class SettingSide { reader, writer };

struct SettingBinding {
    std::string_view pluginType; // the registry's reader or writer type
    SettingSide side;
    std::string_view macro;   // the box's name, with its leading underscore
    std::string_view setting; // the plug-in's; macros of one setting are its words, in row order
    std::string_view boxDefault;
    std::string_view caption; // the caption of the translator's GUI line; "" = none
};

// The lines of one macro a generated mapping file leaves to its runs: its DEFAULT_MACRO line with the
// value and, with a caption, the GUI line that asks for it; a secret's value is never written: its
// DEFAULT_MACRO line is empty and a GUI Password line asks for it (captioned with the macro's name
// when no caption is given).
std::string macroLines(std::string_view macro, const std::string& value, std::string_view caption);

// The rows of a reader or writer type; none for a type without bindings.
std::vector<SettingBinding> settingBindings(std::string_view pluginType, SettingSide side);

struct BoundSettings {
    // The Generate line's pairs that no binding takes, in their order.
    std::vector<std::pair<std::string, std::string>> unbound;
    // The source's bound settings with the values the Generate line gives (box defaults else), as the
    // mapping-file lines generation's reader reads.
    std::vector<Words> readerLines;
    // DEFAULT_MACRO, GUI and setting lines for the generated mapping file, each ended by a line feed.
    std::string mappingText;
};

// `settings` are the Generate line's "--" pairs ("Source_<macro>" for the reader, "Dest_<macro>" for
// the writer). A plug-in setting given directly ("--Dest_SERVER") stays the caller's and is not bound.
BoundSettings bindSettings(std::string_view readerType, std::string_view writerType,
                           const std::vector<std::pair<std::string, std::string>>& settings,
                           const std::string& readerKeyword, const std::string& writerKeyword);

} // namespace vkxengine

#pragma once
// The window of the engine's source and destination prompts: the format list, the dataset with a
// chooser, and the directives, one a line. Shown modally; answers what the user confirmed.

#include "SessionDialog.h"

namespace vkxengine {

PromptAnswer runPromptForm(const PromptRequest& request);

// The engine's about box.
void showEngineAbout(const std::string& title);

} // namespace vkxengine

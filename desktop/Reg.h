#pragma once
// The installation directory and the build text, asked of the environment library once and kept
// for the life of the process.

#include <QString>

// The installation directory, ending in a path separator: callers append names directly.
void GetVkxHome(QString& Dir);
// The build text of the About box.
void GetVkxBuildString(QString& Text);

// Forgets both texts, as at the start of the process (for tests).
void ResetRegUnit();

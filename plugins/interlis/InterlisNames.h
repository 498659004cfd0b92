#pragma once
// Whether a text can stand as a name in a generated model: a name as the model scanner reads it (a
// letter, then letters, digits and underscores) that is no keyword. A feature type or attribute that
// fails would give a model file that cannot be read back.

#include <string>

// Empty when the name is fine, else why not ("it is an INTERLIS keyword", "it begins with a digit",
// "it contains a blank" ...).
std::string interlisNameProblem(const std::string& name);

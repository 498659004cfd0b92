#pragma once
// The banner the INTERLIS reader and writer log first (message 702000). The two differ only in their
// support line.

#include <string>

std::string interlisBanner(bool writer);

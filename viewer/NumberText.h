#pragma once
// Numbers as the Info dialog and the status bar show them, whatever the locale.

#include <QString>

// Decimal text; 0 to 255 come from a table built once.
QString IntToText(long n);
// Fixed-point notation with exactly that many decimals (no exponent, "-" for negative values), at
// most 99 characters.
QString FixedToText(double value, int decimals);

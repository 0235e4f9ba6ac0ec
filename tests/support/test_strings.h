// A setup-string table for tests of the installer's code: plain strings
// (empty keys, so descrambling leaves them), which a test sets as it needs.
#pragma once

#include <string>

#include "app/setupstr.h"

// Gives string n the text (kept in static storage until changed again).
void SetTestString(int n, const std::string& text);
// The texts of the sample product, in plain form.
void SetSampleStrings();

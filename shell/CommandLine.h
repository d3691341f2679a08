#pragma once
// Command-line option test of the entry point.
#include <string_view>

// True when one white-space-separated token of commandLine equals option.
// Quotes are ordinary characters; ignoreCase folds ASCII letters only.
bool HasCommandLineOption(std::wstring_view commandLine, std::wstring_view option, bool ignoreCase);

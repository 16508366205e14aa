// Two initialised texts of the in-house library: the language the
// translation service translates into by default, and QLKSTR, which nothing
// in the system reads. Both hold their texts from the moment the library is
// loaded and are emptied when it unloads, after JClasses.
#pragma once

#include <string>

namespace bank {

// Functions rather than bare globals, so that they are ready whenever a
// library's load hooks run.
std::string& DefaultLanguage();  // "pl"
std::string& QLKSTR();           // "QLKSTR"

// The unit's load and unload steps. Loading sets the initial texts again, so
// a unit list run twice in one process starts as a fresh library does.
void InitializeJConsts();
void FinalizeJConsts();

}  // namespace bank

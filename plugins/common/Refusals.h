// The texts of the deliverables that do not do one of the two jobs.
#pragma once

#include "platform/CodePage.h"
#include "platform/MessageSink.h"

namespace bank {

inline void ShowExportRefusal() { rtl::ShowMessage(rtl::Utf8ToAnsi("Ta wersja DLL jeszcze nie obsługuje eksportu...")); }
inline void ShowImportRefusal() { rtl::ShowMessage(rtl::Utf8ToAnsi("Ta wersja DLL jeszcze nie obsługuje importu...")); }

}  // namespace bank

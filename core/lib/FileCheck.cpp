/*
 * Builds the texts of an import's file checks, turning the UTF-8 source texts into the ANSI code
 * page before use.
 */
#include "lib/FileCheck.h"

#include <string>

#include "lib/JClasses.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"
#include "platform/Text.h"

namespace bank {

bool CheckFileExists(std::string_view FileName) {
  if (rtl::FileExists(FileName)) return true;
  std::string text = rtl::Utf8ToAnsi("Nie odnaleziono pliku ");
  // The file name follows on its own line, in double quotes.
  text += "\r\n\"";
  text += rtl::DisplayFileName(FileName);
  text += '"';
  // The message box is used only when no dialog service is installed.
  if (UserDialogs)
    UserDialogs->ShowMessageText(text);
  else
    rtl::ShowMessage(text);
  return false;
}

std::string UnreadRestText(uint64_t nul) {
  return rtl::Format(rtl::Utf8ToAnsi("Plik zawiera bajt zerowy na pozycji %d: dalsza część pliku nie została wczytana"),
                     {static_cast<int64_t>(nul)});
}

}  // namespace bank

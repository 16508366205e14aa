#include "lib/FileCheck.h"

#include <string>

#include "lib/JClasses.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/MessageSink.h"

namespace bank {

bool CheckFileExists(std::string_view FileName) {
  if (rtl::FileExists(FileName)) return true;
  std::string text = rtl::Utf8ToAnsi("Nie odnaleziono pliku ");
  text += "\r\n\"";
  text += rtl::DisplayFileName(FileName);
  text += '"';
  if (UserDialogs)
    UserDialogs->ShowMessageText(text);
  else
    rtl::ShowMessage(text);
  return false;
}

}  // namespace bank

// The user-dialog service: library code can tell the user something or ask
// for a file through it, without knowing how the host shows its dialogs. No
// deliverable installs one, so callers test the global first and take their
// own path when it is empty.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace bank {

class IUserDialogs {
 public:
  virtual ~IUserDialogs() = default;
  virtual void ShowMessageText(std::string_view text) = 0;
  // FileName holds the proposed name on entry and the chosen one on return;
  // false when the user cancelled.
  virtual bool PromptFileName(std::string& fileName, std::string_view defaultExt, std::string_view filter) = 0;
};

// Empty from load to unload in every deliverable.
extern std::shared_ptr<IUserDialogs> UserDialogs;

// The unit's load and unload steps.
void InitializeJClasses();
void FinalizeJClasses();

}  // namespace bank

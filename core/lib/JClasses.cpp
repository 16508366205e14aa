#include "lib/JClasses.h"

namespace bank {

std::shared_ptr<IUserDialogs> UserDialogs;

void InitializeJClasses() {
  // UserDialogs is left as it is: nothing in the system installs a service.
}

void FinalizeJClasses() { UserDialogs.reset(); }

}  // namespace bank

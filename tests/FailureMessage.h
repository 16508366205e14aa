// The message of the run-time exception that an action raises, for tests
// that compare failures as texts.
#pragma once

#include <string>

#include "platform/Exceptions.h"

namespace bank::test {

template <class Action>
std::string FailureMessage(Action&& action) {
  try {
    action();
  } catch (const rtl::Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

}  // namespace bank::test

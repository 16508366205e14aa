/*
 * Keeps each text in a function-local static that is built on first call. The load step resets
 * both texts to their constants, and the unload step empties them.
 */
#include "lib/JConsts.h"

namespace bank {
namespace {

constexpr const char* kDefaultLanguage = "pl";
constexpr const char* kQLKSTR = "QLKSTR";

}  // namespace

std::string& DefaultLanguage() {
  static std::string text = kDefaultLanguage;
  return text;
}

std::string& QLKSTR() {
  static std::string text = kQLKSTR;
  return text;
}

void InitializeJConsts() {
  DefaultLanguage() = kDefaultLanguage;
  QLKSTR() = kQLKSTR;
}

void FinalizeJConsts() {
  DefaultLanguage().clear();
  QLKSTR().clear();
}

}  // namespace bank

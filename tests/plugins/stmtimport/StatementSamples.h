// Statement files for comparing the import with its literal form: the
// large, regular files of the speed comparison, statements put together at
// random from the pieces that banks write (and that the reader looks for),
// and such statements damaged at random.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FixedRandom.h"

namespace samples {

class Random : public FixedRandom {
 public:
  using FixedRandom::FixedRandom;
  std::string Digits(int count);
};

// The statement file that the speed comparison generates (about megabytes
// MiB, statements of entriesPerStatement entries, CR LF line ends): the
// same bytes, made the same way.
std::string SideBySideStatement(double megabytes, int entriesPerStatement = 100);

// A statement file of one to a few statements with entries of every layout
// the reader tells apart, information texts with sub-fields or marker words,
// Polish letters in code page 852 (now and then ISO 8859-2), and line ends of
// every kind.
std::string RandomStatement(Random& random);

// The text with one to a few random changes: a piece cut out, doubled or
// moved, a tag or marker put in, a byte changed, the end cut off.
std::string Mutated(std::string text, Random& random);

}  // namespace samples

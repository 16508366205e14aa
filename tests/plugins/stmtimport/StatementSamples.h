// Statement files for comparing the import with its literal form: the
// large, regular files of the speed comparison, statements put together at
// random from the pieces that banks write (and that the reader looks for),
// and such statements damaged at random.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samples {

// A small pseudo-random generator with a fixed sequence for each seed.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 2 + 1) {}
  uint32_t Below(uint32_t n) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>((state_ >> 33) % n);
  }
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }
  std::string Digits(int count);

 private:
  uint64_t state_;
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

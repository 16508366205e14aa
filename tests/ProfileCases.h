// INI files whose reading tells the profile rules of Windows from other
// rules: where blanks, brackets, repeated names and NUL bytes stand. Each
// with the key Polskie of section Konfiguracja as the system's profile
// functions give it (as measured under Wine through the Windows build), or
// nothing when they give the default. The INI reader's tests and the host
// cases (textorders' export with such a textorders.ini) both run them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bank::test {

struct ProfileCase {
  std::string file;
  std::optional<int32_t> polskie;
};

inline const std::vector<ProfileCase>& ProfileCases() {
  using namespace std::string_literals;
  static const std::vector<ProfileCase> cases = {
      // Blanks inside the brackets, around them and around the names.
      {"[ Konfiguracja ]\r\nPolskie=2\r\n", 2},
      {"  [\tkonfiguracja  ]  \r\n  POLSKIE  =  3  \r\n", 3},
      // Text after "]" is no part of the name; the last "]" ends it.
      {"[Konfiguracja] tekst\r\nPolskie=1\r\n", 1},
      {"[Konfiguracja]]\r\nPolskie=2\r\n", std::nullopt},
      {"[Konfiguracja]Polskie=2\r\n", std::nullopt},
      // A line without "]" is no section line: a key, of no section at the
      // start of the file, of the section it stands in further on.
      {"[Konfiguracja\r\nPolskie=2\r\n", std::nullopt},
      {"[Konfiguracja]\r\n[Inna\r\nPolskie=9\r\n", 9},
      // A name repeated: the first key counts, even one without a value; only
      // the first section of a name is searched.
      {"[Konfiguracja]\r\nPolskie=1\r\npolskie=2\r\n", 1},
      {"[Konfiguracja]\r\nPolskie\r\nPolskie=2\r\n", std::nullopt},
      {"[Konfiguracja]\r\nInny=1\r\n[ KONFIGURACJA ]\r\nPolskie=2\r\n", std::nullopt},
      // A CR alone ends a line.
      {"[Konfiguracja]\rPolskie=3\r", 3},
      // A NUL ends a name or a value once it is trimmed.
      {"[Konfiguracja\0 ]\r\nPolskie=2\0 x\r\n"s, 2},
      {"[Konfiguracja]\r\nPolskie \0=2\r\n"s, std::nullopt},
      // UTF-16 with the big-endian byte-order mark.
      {"\xFE\xFF\0[\0K\0o\0n\0f\0i\0g\0u\0r\0a\0c\0j\0a\0]\0\n\0P\0o\0l\0s\0k\0i\0e\0=\0" "1"s, 1},
  };
  return cases;
}

}  // namespace bank::test

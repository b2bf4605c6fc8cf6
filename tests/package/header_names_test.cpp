// The gate keeps texts from naming the package headers' macros: its table must hold
// every macro the headers in use define, or a declared variable of that name would
// be expanded by C++.
#include <fstream>
#include <sstream>

#include "engine/gate_names.h"
#include "package_fixture.h"
#include "platform/spawn.h"
#include "tests/build_time_out.h"

namespace package_test {
namespace {

using HeaderNames = PackageTest;

TEST_F(HeaderNames, EveryMacroOfThePackageHeadersIsAGeneratedName) {
  const std::string unit = folder_ + "macros.cpp", listing = folder_ + "macros.txt";
  std::ofstream(unit) << "#include \"KVprefix.h\"\n";
  const int32_t pid = platform::SpawnProgram({"c++", "-std=c++20", "-dM", "-E", "-include", package_ + "/KVexports.h",
                                              "-I", package_, "-I", package_ + "/include", unit, "-o", listing});
  ASSERT_EQ(platform::WaitProgram(pid, build_time_out::kWaitMs), 0);
  std::ifstream in(listing);
  std::string line;
  int macros = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string define, name;
    words >> define >> name;
    name = name.substr(0, name.find('('));
    if (name.empty() || name[0] == '_') continue;  // reserved names are refused as such
    if (name == "float" || name == "double" || name == "int" || name == "long" || name == "bool" || name == "vec" ||
        name == "vec4")
      continue;  // the language's own type words
    ++macros;
    EXPECT_TRUE(gate_names::IsGeneratedName(name)) << name;
  }
  EXPECT_GT(macros, 0);
}

}  // namespace
}  // namespace package_test

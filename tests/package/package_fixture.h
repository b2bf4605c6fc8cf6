// Builds expression libraries with the compiler package of the build's home folder,
// as the plug-in does: a pair of generated files in a private folder, the package's
// callCompiler, then the library loaded and its kelvation called on a record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/calculator_data.h"
#include "tests/build_time_out.h"
#include "tests/temp_folder.h"

namespace package_test {

// One source channel of the generated files: its variable name and the declared type.
struct GeneratedSource {
  std::string name;  // such as "out.v0"
  std::string type;  // "indexed_vec", "indexed_double", ...
};

// The prefix header and the source file as the translator writes them: the
// expression translated (a test fails when it is not built).
struct GeneratedPair {
  std::string header;
  std::string source;
};
GeneratedPair MakeGeneratedPair(const std::vector<GeneratedSource>& sources, const std::string& expression,
                                const unsigned char digest[16]);

std::string ReadText(const std::string& path);

// A private folder for the generated files and the package of the build's home folder.
class Builder {
 public:
  // False (with the reason reported as a test failure) when the package is missing.
  bool start();
  void stop();
  ~Builder() { stop(); }

  // Writes the pair as <folder><base>_prefix.h and <folder><base>.cpp.
  void writePair(const GeneratedPair& pair);
  // callCompiler with the tool, folder, base, package folder and (when not empty) the
  // library's file name.
  int32_t build(int32_t timeOutSeconds = build_time_out::kSeconds,
                const std::string& library = "libkvKelvation_#0000002A.dll", int32_t version = 3);
  std::string bundle() const { return folder_ + base_ + ".bundle"; }
  std::string libraryPath(const std::string& library = "libkvKelvation_#0000002A.dll") const {
    return bundle() + "/Contents/Windows/" + library;
  }
  std::string compilerLog() const { return ReadText(bundle() + "/compiler_output.txt"); }
  std::string linkerLog() const { return ReadText(bundle() + "/linker_output.txt"); }

  std::string home_, package_, tool_;
  std::optional<test_support::TempFolder> temp_;
  std::string folder_;  // the private temporary folder, ending with '/'
  std::string base_ = "Kelvation_#0000002A";
  void* packageModule_ = nullptr;
  using CallCompiler = int32_t (*)(int32_t, char**, const char*, int32_t);
  CallCompiler callCompiler_ = nullptr;
};

class PackageTest : public ::testing::Test, public Builder {
 protected:
  void SetUp() override { ASSERT_TRUE(start()); }
  void TearDown() override { stop(); }
};

// A loaded expression library.
class ExpressionLibrary {
 public:
  explicit ExpressionLibrary(const std::string& path);
  ~ExpressionLibrary();
  ExpressionLibrary(const ExpressionLibrary&) = delete;
  ExpressionLibrary& operator=(const ExpressionLibrary&) = delete;

  bool loaded() const { return kelvation_ != nullptr && md5_ != nullptr; }
  const unsigned char* md5() const { return md5_; }
  // Calls kelvation; returns the record's result.
  int32_t run(CalculatorDataRec& record) const;

 private:
  void* handle_ = nullptr;
  void (*kelvation_)(CalculatorDataRec*) = nullptr;
  const unsigned char* md5_ = nullptr;
};

}  // namespace package_test

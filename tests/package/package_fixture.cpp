/*
 * Drives the compiler package from tests: MakeGeneratedPair turns an expression into prefix header
 * and source texts, Builder writes them into a private temporary folder and hands them to the
 * package's callCompiler, and ExpressionLibrary loads the built library and calls its kelvation on
 * a record. Builder::start must succeed before writePair or build, since it sets the folder, the
 * tool path and callCompiler_. stop undoes start and also unsets KV_COMPILER.
 */
#include "package_fixture.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/compile/cpp_text.h"
#include "core/compile/expression_translation.h"
#include "records/kv_types.h"

namespace package_test {

namespace {

void WriteText(const std::string& path, const std::string& text) {
  // Truncating lets a later writePair with the same base replace the earlier pair; a file that
  // cannot be opened is skipped without a report.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

GeneratedPair MakeGeneratedPair(const std::vector<GeneratedSource>& sources, const std::string& expression,
                                const unsigned char digest[16]) {
  std::vector<CppSource> typed;
  for (const GeneratedSource& s : sources) {
    // "indexed_vec" maps to the CORD code and "indexed_vec4" to ARGB; any other type string,
    // "indexed_double" included, falls through to REAL.
    const uint32_t type = s.type == "indexed_vec" ? fourcc("CORD") : s.type == "indexed_vec4" ? fourcc("ARGB")
                                                                                                : fourcc("REAL");
    typed.push_back({s.name, type});
  }
  const ExpressionTranslation translation =
      TranslateExpression(expression.data(), uint32_t(expression.size()), typed);
  // EXPECT rather than ASSERT, so the pair is still returned and the test goes on to report the
  // build as well.
  EXPECT_TRUE(translation.built) << translation.reason;
  return {PrefixHeaderText(digest, typed), SourceFileText(translation.block, typed)};
}

bool Builder::start() {
  const char* home = std::getenv("KV_TEST_HOME");
  if (home == nullptr) {
    ADD_FAILURE() << "KV_TEST_HOME names the build's home folder";
    return false;
  }
  home_ = home;
  package_ = home_ + "/KVcompiler.app/Contents";
  tool_ = package_ + "/kelvation2bundle";
  // emplace makes a fresh folder, so a repeated start drops the previous one and everything
  // written into it.
  temp_.emplace();
  folder_ = temp_->path() + "/";
  packageModule_ = dlopen((package_ + "/Windows/compiler.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (packageModule_ == nullptr) {
    ADD_FAILURE() << dlerror();
    return false;
  }
  callCompiler_ = reinterpret_cast<CallCompiler>(dlsym(packageModule_, "callCompiler"));
  if (callCompiler_ == nullptr) ADD_FAILURE() << "compiler.dll exports no callCompiler";
  return callCompiler_ != nullptr;
}

void Builder::stop() {
  if (packageModule_ != nullptr) dlclose(packageModule_);
  packageModule_ = nullptr;
  temp_.reset();
  folder_.clear();
  unsetenv("KV_COMPILER");
}

void Builder::writePair(const GeneratedPair& pair) {
  WriteText(folder_ + base_ + "_prefix.h", pair.header);
  WriteText(folder_ + base_ + ".cpp", pair.source);
}

int32_t Builder::build(int32_t timeOutSeconds, const std::string& library, int32_t version) {
  // The argument vector is tool, folder, base, package, then the library only when it is not
  // empty, ending with a null pointer; texts must outlive the call because paths points into its
  // strings.
  std::vector<std::string> texts = {tool_, folder_, base_, package_};
  if (!library.empty()) texts.push_back(library);
  std::vector<char*> paths;
  for (std::string& t : texts) paths.push_back(t.data());
  paths.push_back(nullptr);
  return callCompiler_(version, paths.data(), tool_.c_str(), timeOutSeconds);
}

ExpressionLibrary::ExpressionLibrary(const std::string& path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return;
  kelvation_ = reinterpret_cast<void (*)(CalculatorDataRec*)>(dlsym(handle_, "kelvation"));
  // loaded() needs both symbols; when dlopen fails, both stay null.
  md5_ = static_cast<const unsigned char*>(dlsym(handle_, "kelvation_md5"));
}

ExpressionLibrary::~ExpressionLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

int32_t ExpressionLibrary::run(CalculatorDataRec& record) const {
  // Presetting -1 makes a kelvation that never writes result show up as -1 instead of a stale
  // value.
  record.result = -1;
  kelvation_(&record);
  return record.result;
}

}  // namespace package_test

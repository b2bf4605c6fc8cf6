#include "package_fixture.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace package_test {

namespace {

const std::string kBannerOpen = "/" + std::string(89, '*');
const std::string kBannerClose = " " + std::string(88, '*') + "/";

void WriteText(const std::string& path, const std::string& text) {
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
  const std::string CR = "\r";
  GeneratedPair p;
  std::string& h = p.header;
  h = "/*" + CR + " *          Kelvane generated C++ Code" + CR + " */" + CR + CR;
  h += "unsigned char kelvation_md5[17]={";
  for (int i = 0; i < 16; ++i) h += std::to_string(digest[i]) + ",";
  h += "0};" + CR;
  h += "extern \"C\" unsigned char kelvation_md5[17];" + CR + "#include \"KVprefix.h\"" + CR + CR;
  h += CR + "/*" + CR + " * Sceneobjects defined here" + CR + " */" + CR + CR;
  // Every source here is "group.leaf"; a group is declared once with its leaves in order.
  std::vector<std::pair<std::string, std::string>> groups;  // name, leaf lines
  for (const GeneratedSource& s : sources) {
    const std::string group = s.name.substr(0, s.name.find('.'));
    const std::string leaf = s.name.substr(s.name.find('.') + 1);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == group; });
    if (it == groups.end()) it = groups.insert(groups.end(), {group, ""});
    it->second += "     " + s.type + " " + leaf + ";" + CR;
  }
  for (const auto& [group, leaves] : groups) {
    h += "typedef struct " + group + "_type" + CR + "{" + CR + leaves;
    h += "} " + group + "_type;" + CR + group + "_type " + group + ";" + CR + CR;
  }
  h += CR + "/*" + CR + " * Loading Channelvalues" + CR + " */" + CR + CR;
  for (size_t i = 0; i < sources.size(); ++i) {
    h += sources[i].name + ".load_value(&(kelvation_data->sourceValues[" + std::to_string(i) + "]));" + CR;
  }
  h += CR + kBannerOpen + CR + " *" + CR + " *          expression starts here" + CR + " *" + CR + kBannerClose + CR;

  std::string& s = p.source;
  s = expression + CR + kBannerOpen + CR + " *" + CR + " *          expression ends here" + CR + " *" + CR +
      kBannerClose + CR;
  s += CR + CR + "/*" + CR + " * Saving Channelvalues" + CR + " */" + CR + CR;
  for (size_t i = 0; i < sources.size(); ++i) {
    s += sources[i].name + ".save_value(&(kelvation_data->sourceValues[" + std::to_string(i) + "]));" + CR;
  }
  s += CR + "#include \"KVsuffix.h\"" + CR;
  return p;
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
  md5_ = static_cast<const unsigned char*>(dlsym(handle_, "kelvation_md5"));
}

ExpressionLibrary::~ExpressionLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

int32_t ExpressionLibrary::run(CalculatorDataRec& record) const {
  record.result = -1;
  kelvation_(&record);
  return record.result;
}

}  // namespace package_test

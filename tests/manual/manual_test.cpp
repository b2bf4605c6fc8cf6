// The manual in the built home folder: a page for every error id the plug-in
// reports, and examples on those pages that really report their error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "manual/error_catalogue.h"
#include "manual/error_explanations.h"
#include "manual/manual_pages.h"
#include "tests/engine/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path manualFolder() {
  const char* home = std::getenv("KV_TEST_HOME");
  return fs::path(home ? home : "") / "Kelvane_Manual";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Manual, StartPageAndAPagePerErrorId) {
  const fs::path folder = manualFolder();
  ASSERT_TRUE(fs::is_regular_file(folder / "kelvane.html")) << folder;
  const auto entries = errorCatalogue();
  ASSERT_FALSE(entries.empty());
  for (const CatalogueEntry& e : entries) {
    const fs::path page = folder / "kv_syntax" / "errors" / errorPageFileName(e.id);
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    const std::string html = readFile(page);
    EXPECT_NE(findErrorExplanation(e.id), nullptr) << e.id;
    for (const std::string& t : e.texts) {
      // The text up to any place a value is filled in.
      const std::string head = htmlEscape(t.substr(0, t.find('%')));
      EXPECT_NE(html.find(head), std::string::npos) << page << " lacks " << t;
    }
  }
}

TEST(Manual, EveryIdOfTheEngineTableIsExplained) {
  if (!catalogueFromEngine()) GTEST_SKIP() << "the build has no table of error ids";
  for (const CatalogueEntry& e : errorCatalogue()) {
    EXPECT_FALSE(e.texts.empty()) << "error " << e.id << " is explained but the plug-in never reports it";
  }
}

TEST(Manual, PagesNamesAndEscaping) {
  EXPECT_EQ(errorPageFileName(1001), "error_1001.html");
  EXPECT_EQ(errorPageFileName(-1), "error_-1.html");
  EXPECT_EQ(htmlEscape("a < b && \"c\" > d"), "a &lt; b &amp;&amp; &quot;c&quot; &gt; d");
}

// Each example runs against a scene where Cube.Position is linked and reports the
// error of its page. What only the core reports or registers (a missing object or
// channel, the set-up phase built-ins) is not shown by the interpreter alone.
class ManualExamples : public engine_test::EngineTest {};

TEST_F(ManualExamples, ReportTheirOwnError) {
  addSource({"Cube.Position", 2, 1, 2, 3});
  for (const ErrorExplanation& e : errorExplanations()) {
    if (e.example[0] == '\0' || e.id == 0 || e.id == 37 || e.id == 38 || e.id == 62 || e.id == 63) continue;
    SCOPED_TRACE(e.example);
    engine_test::rec().errors.clear();
    engine_test::rec().strict = e.id == 61;
    EXPECT_FALSE(run(e.example));
    ASSERT_FALSE(engine_test::rec().errors.empty());
    EXPECT_EQ(lastError().ID, e.id) << lastError().explanationString;
  }
}

}  // namespace

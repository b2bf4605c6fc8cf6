/*
 * Builds one corpus case's expression text into a library, with one generated indexed source per
 * source of the first instance. The library is run for each listed frame with a calculator record
 * filled from those sources. Each outcome is checked against the expectations reduced to what a
 * built library can report.
 */
#include "tests/language/compiled_case.h"

#include <gtest/gtest.h>

#include <cstring>

#include "records/control_data.h"
#include "tests/package/package_fixture.h"

namespace language {

namespace {

// Built code reads other frames as the interpreter's runs do: frame * 10.
void IndexedForBuiltCode(int32_t, PluginInfoRec*, NamedValueRec* source, int32_t frame, double* values) {
  // Type 3 fills four components and other types fill three; type 1 then keeps only the first. For
  // example, frame 2 gives 20, 0, 0.
  for (int i = 0; i < (source->type == 3 ? 4 : 3); ++i) values[i] = frame * 10.0;
  if (source->type == 1) values[1] = values[2] = 0;
}

// What a built library can tell: writes and error ids.
CaseInstance builtExpectations(const CaseInstance& instance) {
  // A built library reports only an error id with no position. So variable, result and console
  // expectations are dropped, and the remaining ones have start and end set to 0.
  CaseInstance built{instance.sources, instance.frameSources, {}};
  for (Expectation e : instance.expected) {
    if (e.kind == Expectation::kVar || e.kind == Expectation::kResult || e.kind == Expectation::kConsole) continue;
    e.start = e.end = 0;
    built.expected.push_back(e);
  }
  return built;
}

}  // namespace

void expectCompiledMatches(const CorpusCase& c) {
  const CaseInstance& instance = c.instances[0];
  std::vector<package_test::GeneratedSource> generated;
  for (const Source& s : instance.sources)
    generated.push_back({s.name, s.type == 1 ? "indexed_double" : s.type == 2 ? "indexed_vec" : "indexed_vec4"});
  package_test::Builder builder;
  ASSERT_TRUE(builder.start());
  const unsigned char digest[16] = {};
  builder.writePair(package_test::MakeGeneratedPair(generated, c.text, digest));
  ASSERT_EQ(builder.build(), 0) << c.name << ": " << builder.compilerLog();
  package_test::ExpressionLibrary library(builder.libraryPath());
  ASSERT_TRUE(library.loaded()) << c.name;

  const CaseInstance expected = builtExpectations(instance);
  std::vector<NamedValueRec> records(instance.sources.size());
  std::vector<ChannelRec> channels(instance.sources.size());
  for (int32_t frame : c.frames) {
    for (size_t i = 0; i < records.size(); ++i) {
      const Source& s = instance.sources[i];
      // Records are rebuilt each frame, so values written in one frame do not carry into the next.
      // The name is stored with its length in the first byte.
      records[i] = NamedValueRec{};
      records[i].name[0] = uint8_t(s.name.size());
      std::memcpy(records[i].name + 1, s.name.data(), s.name.size());
      records[i].type = s.type;
      std::memcpy(records[i].value, s.v, sizeof(s.v));
      // The channels vector is sized once before the loop, so these pointers stay valid for every
      // frame.
      records[i].channelRec = &channels[i];
    }
    CalculatorDataRec record{};
    record.validID1 = kCalculatorValidID1;
    record.validID2 = kCalculatorValidID2;
    record.sourceValues = records.data();
    record.countSource = int32_t(records.size());
    record.frame = frame;
    record.fps = 25;
    record.time = frame / 25.0;
    record.childGroups = 3;
    record.IndexedVariableDLL = &IndexedForBuiltCode;
    const int32_t id = library.run(record);

    Outcome o;
    o.ok = id == 0;
    // A nonzero id becomes a single error at position 0, tagged as compiled.
    if (id != 0) o.errors.push_back({id, 0, 0, "compiled"});
    o.records = records;
    for (const std::string& m : mismatches(c, expected, frame, o))
      ADD_FAILURE() << c.name << ", compiled, frame " << frame << ": " << m;
  }
  builder.stop();
}

}  // namespace language

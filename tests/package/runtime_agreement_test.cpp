// An expression compiled through the package gives the interpreter's results to the
// last bit: one library computes every built-in the run-time offers into source
// channels, and each frame's records are compared with the interpreter's.
#include <cstring>
#include <set>
#include <sstream>

#include "platform/process_group.h"

#include "../engine/engine_fixture.h"
#include "package_fixture.h"
#include "tests/build_time_out.h"

namespace package_test {
namespace {

// One output channel per line; every line wraps its results into a vector.
const char* const kLines[] = {
    "out.s0 = vec(sin(a), cos(a), tan(a));",
    "out.s1 = vec(asin(a/400), acos(-a/300), atan(a/50));",
    "out.s2 = vec(sinh(a/100), cosh(a/100), tanh(a/100));",
    "out.s3 = vec(rad(a), deg(a), clamp(0, 50, a));",
    "out.s4 = vec(fact(frame+3), sign(a-60), sqrt(-a));",
    "out.s5 = vec(sqr(a), abs(-a), ceil(a));",
    "out.s6 = vec(floor(-a), trunc(-a), round(a));",
    "out.s7 = vec(exp(a/50), log(a), log10(a));",
    "out.s8 = vec(fmod(a, 7), pow(a, 0.37), noise(a/10));",
    "out.s9 = vec(noise2d(vec(a/10, a/7, 0)), noise3d(vec(a/10, a/7, a/3)), noise4d(vec(a/10, a/7, a/3), a/5));",
    "out.s10 = dnoise(vec(a/10, a/11, a/12));",
    "out.s11 = vec(random(10), random(3, 8), random(8, 3));",
    "out.s12 = random(vec(1, 2, 3));",
    "out.s13 = random(vec(1, 2, 3), vec(4, 5, 6));",
    "out.s14 = vec(seed(a), random(1), rand(5));",
    "out.s15 = unit(vec(a, 2, 3)) + cross(vec(a, 1, 0), vec(0, 1, a));",
    "out.s16 = vec(length(vec(a, 1, 2)), distance(vec(a, 1, 2), vec(3, 4, 5)), angle(vec(a, 1, 2), vec(3, 4, 5)));",
    "out.s17 = vec(spat(vec(a, 1, 2), vec(3, a, 5), vec(6, 7, a)), linstep(0, 100, a), smoothstep(0, 100, a));",
    "out.s18 = vec(hermite(0, 10, 2, 3, a/100), av(a, 2, 7), min(a, 3, 9));",
    "out.s19 = hermite(vec(0, 1, 2), vec(3, 4, 5), vec(1, 1, 1), vec(2, 2, 2), a/100);",
    "out.s20 = av(vec(a, 1, 2), vec(3, 4, 5)) + max(vec(a, 1, 9), vec(3, 4, 5)) * 2;",
    "out.s21 = in.vec * a + in.num;",
    "out.s22 = vec(in.vec * in.vec, in.vec.Y, max(in.num, 4, a));",
    "out.s23 = vec(speed(in.num), delta(in.num), vspeed(in.num)) + speed(in.vec) + delta(in.vec);",
    "out.s24 = vec(in.num[frame - 1], pi, golden_ratio) + in.vec[frame - 1];",
    "out.s25 = vec(pi * earth_grav, deg_per_rad, eulers_const);",
    "out.s26 = vec(vec(3, 4, 0) > 4, vec(1, 2, 3) == vec(1, 2, 3), a >= vec(1, 1, 1));",
    "out.s27 = -vec(a, -a, 1) / 4 - 1;",
    "out.s28 = vec(time, fps, childgroups) + vec(iscamera, isanimator, frame);",
    "out.s29.X = a; out.s29.Z += 1;",
    "out.s30 = vec(frame % 3, (frame + 5) % -3, a % 7) + vec(-frame % 2, in.num % 2, fact(3) % 4);",
    "float m = a; m %= 4; out.s31 = vec(m, floor(a) % 5, (a * 3) % 11);",
};

using RuntimeAgreement = engine_test::EngineTest;

// Built code reads other frames through the run's callback; it answers as the
// interpreter's double does: frame * 10 in every component.
void IndexedForBuiltCode(int32_t, PluginInfoRec*, NamedValueRec* source, int32_t frame, double* values) {
  // A type 3 source is given four components and every other type three, each frame * 10; a type 1
  // source then keeps only the first, so frame 4 gives {40, 0, 0}.
  for (int i = 0; i < (source->type == 3 ? 4 : 3); ++i) values[i] = frame * 10.0;
  if (source->type == 1) values[1] = values[2] = 0;
}

// Lines end in "\r\n" as in the interpreter's text; each out.sN starts at 0.5, 1.5, 2.5 so an
// untouched component is still seen, and the generated list follows the order of addSource.
TEST_F(RuntimeAgreement, EveryBuiltInGivesTheInterpretersBits) {
  std::string expression = "float a = frame * 37.3 + 0.25;\r\n";
  std::vector<GeneratedSource> generated;
  for (size_t i = 0; i < std::size(kLines); ++i) {
    expression += std::string(kLines[i]) + "\r\n";
    const std::string name = "out.s" + std::to_string(i);
    addSource({name, 2, 0.5, 1.5, 2.5});
    generated.push_back({name, "indexed_vec"});
  }
  addSource({"in.vec", 2, 1, 2, 3});
  generated.push_back({"in.vec", "indexed_vec"});
  addSource({"in.num", 1, 4.5});
  generated.push_back({"in.num", "indexed_double"});

  Builder builder;
  ASSERT_TRUE(builder.start());
  const unsigned char digest[16] = {};
  builder.writePair(MakeGeneratedPair(generated, expression, digest));
  ASSERT_EQ(builder.build(), 0) << builder.compilerLog();
  ExpressionLibrary library(builder.libraryPath());
  ASSERT_TRUE(library.loaded());

  // Frames 1 to 4 keep frame - 1 at 0 or above for the indexed reads, and fact(frame+3) gets a
  // different value on each frame.
  for (int32_t frame = 1; frame <= 4; ++frame) {
    ASSERT_TRUE(run(expression, frame)) << "interpreter, frame " << frame << ": "
                                        << engine_test::rec().errors.back().explanationString << " at " << middle();
    // A copy taken before built is reset, so the interpreter's values and changed flags stay
    // intact for the comparison.
    const std::vector<NamedValueRec> interpreted = records_;

    // The same records as the driver fills them, before the call.
    std::vector<NamedValueRec> built = interpreted;
    // Every record goes back to its source's starting value with changed cleared, so the library
    // begins from the same inputs the interpreter had and its changed flags are its own.
    for (size_t i = 0; i < built.size(); ++i) {
      const engine_test::Source& s = sources_[i];
      built[i].value[0] = s.x, built[i].value[1] = s.y, built[i].value[2] = s.z, built[i].value[3] = s.a;
      built[i].changed = 0;
    }
    CalculatorDataRec record = calcData();
    record.sourceValues = built.data();
    // The library reads other frames through this callback, while the interpreter's answers come
    // from the engine fixture.
    record.IndexedVariableDLL = &IndexedForBuiltCode;
    ASSERT_EQ(library.run(record), 0) << "frame " << frame;

    for (size_t i = 0; i < built.size(); ++i) {
      const std::string what = sources_[i].name + " at frame " + std::to_string(frame);
      EXPECT_EQ(built[i].changed, interpreted[i].changed) << what;
      for (int c = 0; c < 4; ++c) {
        // memcmp compares bits, so -0 against 0 or a NaN against itself counts as a difference,
        // where EXPECT_EQ on doubles would pass the first and fail the second.
        EXPECT_EQ(std::memcmp(&built[i].value[c], &interpreted[i].value[c], sizeof(double)), 0)
            << what << " component " << c << ": compiled " << built[i].value[c] << ", interpreted "
            << interpreted[i].value[c];
      }
    }
  }
  // The destructor calls stop again; by then packageModule_ is null and the temporary folder is
  // already reset.
  builder.stop();
}

// A run-time error ends the frame with its id, as the interpreter's run fails.
TEST_F(RuntimeAgreement, ARunTimeErrorIsTheResult) {
  Builder builder;
  ASSERT_TRUE(builder.start());
  const unsigned char digest[16] = {};
  builder.writePair(MakeGeneratedPair({{"in.num", "indexed_double"}, {"out.v", "indexed_vec"}},
                                      "out.v = vec(speed(in.num), 0, 0);\r\nout.v = out.v / (frame - 2);", digest));
  ASSERT_EQ(builder.build(), 0) << builder.compilerLog();
  ExpressionLibrary library(builder.libraryPath());
  ASSERT_TRUE(library.loaded());

  // Zeroed records in the order of the generated sources: index 0 is in.num (type 1) and index 1
  // is out.v (type 2).
  NamedValueRec values[2] = {};
  values[0].type = 1;
  values[1].type = 2;
  CalculatorDataRec record{};
  record.sourceValues = values;
  record.countSource = 2;
  record.fps = 25;
  record.IndexedVariableDLL = &IndexedForBuiltCode;
  record.frame = 0;
  // At frame 0 the speed of in.num is the first failure, and run returns its id through
  // record.result.
  EXPECT_EQ(library.run(record), 46) << "speed at frame 0";
  record.frame = 2;
  // At frame 2 the divisor frame - 2 is 0, so the second statement fails.
  EXPECT_EQ(library.run(record), 10) << "a vector divided by 0";
  record.frame = 3;
  EXPECT_EQ(library.run(record), 0);
  // At frame 3 the divisor is 1, so the stored X is the speed term unchanged; the callback gives
  // frame * 10 and fps is 25.
  EXPECT_EQ(values[1].value[0], 250.0);
  builder.stop();
}

// The symbols a library takes from elsewhere: `nm -u` of it.
std::set<std::string> Imports(const Builder& builder, const std::string& library) {
  // The listing goes into the builder's private folder, so it disappears when stop resets the
  // folder.
  const std::string listing = builder.folder_ + "imports.txt";
  const int32_t pid = platform::SpawnProgramGroup({"nm", "-u", "--format=posix", library}, listing);
  EXPECT_EQ(platform::WaitProgramGroup(pid, build_time_out::kWaitMs), 0);
  std::set<std::string> names;
  std::istringstream lines(ReadText(listing));
  // The POSIX format puts the symbol name first on each line, so everything before the first space
  // is kept.
  for (std::string line; std::getline(lines, line);) names.insert(line.substr(0, line.find(' ')));
  return names;
}

// A unit imports only what the run-time needs: the library of every built-in names
// no C library function that starts programs, touches files or ends the process, and
// texts that name C library functions and header macros as their own variables import
// nothing more than it.
TEST(RuntimeImports, BuiltLibrariesImportOnlyTheRunTimesFunctions) {
  Builder builder;
  ASSERT_TRUE(builder.start());
  const unsigned char digest[16] = {};
  // The same built-ins plus console, beep and a loop give the widest set of imports, the
  // run-time's own.
  std::string everyBuiltIn = "float a = frame + 0.5;\r\n";
  std::vector<GeneratedSource> outs;
  for (size_t i = 0; i < std::size(kLines); ++i) {
    everyBuiltIn += std::string(kLines[i]) + "\r\n";
    outs.push_back({"out.s" + std::to_string(i), "indexed_vec"});
  }
  everyBuiltIn += "console(\"x\", a); beep(a); while (a < 0) a += 1;";
  // in.vec and in.num are declared as sources so that the lines reading them translate.
  outs.push_back({"in.vec", "indexed_vec"});
  outs.push_back({"in.num", "indexed_double"});
  builder.writePair(MakeGeneratedPair(outs, everyBuiltIn, digest));
  ASSERT_EQ(builder.build(), 0) << builder.compilerLog();
  const std::set<std::string> runtime = Imports(builder, builder.libraryPath());
  // Without this check an empty listing, from a failed nm for example, would pass every comparison
  // below.
  EXPECT_FALSE(runtime.empty());
  // Each name is looked for separately, so one failure names the import that appeared.
  for (const char* forbidden : {"system", "popen", "execv", "execve", "execvp", "fork", "vfork", "posix_spawn", "exit",
                                "_exit", "abort", "fopen", "open", "open64", "creat", "unlink", "remove", "rename",
                                "mmap", "mprotect", "dlopen", "getpid", "kill", "raise", "errno", "__errno_location",
                                "__ctype_b_loc", "__ctype_get_mb_cur_max"})
    EXPECT_EQ(runtime.count(forbidden), 0u) << forbidden;

  // Each text declares C library functions, streams and header macros as its own variables;
  // translating them must not turn them into references to the C library.
  const char* const samples[] = {
      "float errno = 1; float stdin = errno; float MB_CUR_MAX = 3; float system = 2; float exit = system + errno;"
      " out.s0 = vec(MB_CUR_MAX, stdin, exit);",
      "float abort = 0; float i; for (i = 0; i < 3; i++) { float getpid = i; abort += getpid; } out.s1.X = abort;",
      "vec fopen = vec(1, 2, 3); out.s2 = fopen * 2 + cross(fopen, out.s2); out.s3.Y = !0.3 + (0.3 && 1) - 2 ^ 3;",
  };
  for (const char* sample : samples) {
    SCOPED_TRACE(sample);
    // The same folder and base are reused: the pair is overwritten and the library rebuilt in
    // place, so libraryPath names the new build.
    builder.writePair(MakeGeneratedPair(outs, sample, digest));
    ASSERT_EQ(builder.build(), 0) << builder.compilerLog();
    // Every import of a sample library must already be an import of the every-built-in library;
    // any extra name fails with that name.
    for (const std::string& name : Imports(builder, builder.libraryPath()))
      EXPECT_EQ(runtime.count(name), 1u) << name << " is no import of the run-time";
  }
  builder.stop();
}

}  // namespace
}  // namespace package_test

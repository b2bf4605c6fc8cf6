/*
 * Reads a corpus file into a CorpusCase and compares the Outcome of one run against it.
 * readCorpusFile splits the leading "//" lines from the text and passes each one to readDirective.
 * readDirective fills either the last CaseInstance (sources and expectations) or the case as a
 * whole (frames and options), and records a malformed directive as a problem. Expected values are
 * kept as the file writes them. mismatches interprets them only at comparison time, through
 * valueMatches and componentMatches, and uses show to render the actual values in its messages.
 */
#include "tests/language/corpus_file.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace language {

namespace {

constexpr int kNumber = 1, kVector = 2, kString = 3, kVector4 = 5;  // the engine's value tags

// Strips blanks at both ends: "  ab \n" gives b = 2 and a last non-blank index of 3, so substr(2,
// 2) is "ab". An all-blank string gives "".
std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// rfind from position 0 can only match at the start, so this is a prefix test. An empty prefix
// always matches.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// "x" or "~x" against a component; exact to the bit (any NaN matches nan).
bool componentMatches(std::string expected, double actual) {
  expected = trim(expected);
  const bool near = !expected.empty() && expected[0] == '~';
  if (near) expected = trim(expected.substr(1));
  char* end = nullptr;
  const double x = std::strtod(expected.c_str(), &end);
  // The whole string must parse, so a partly numeric "1x" or an empty component fails instead of
  // matching its numeric prefix.
  if (expected.empty() || *end != '\0') return false;
  if (std::isnan(x)) return std::isnan(actual);
  // The tolerance is relative above 1 and absolute below it. For "~1e6" any finite value within
  // 1e-3 matches. For "~0.1" the value must be within 1e-9.
  if (near) return std::isfinite(actual) && std::fabs(actual - x) <= 1e-9 * std::max(1.0, std::fabs(x));
  // Comparing the %a text compares every bit, so 0 and -0 differ, and 0.1 does not match 0.1 +
  // 1e-17.
  return exact(x) == exact(actual);
}

std::string show(const SeenValue& v) {
  std::ostringstream out;
  out.precision(17);
  switch (v.kind) {
    case kNumber: out << v.v[0]; break;
    case kVector: out << "<" << v.v[0] << ", " << v.v[1] << ", " << v.v[2] << ">"; break;
    case kVector4: out << "<" << v.v[0] << ", " << v.v[1] << ", " << v.v[2] << ", " << v.v[3] << ">"; break;
    case kString: out << '"' << v.text << '"'; break;
    default: out << "(a value of kind " << v.kind << ")";
  }
  std::string s = out.str();
  // A negative zero number is forced to print as "-0", the way the file writes it.
  if (v.kind == kNumber && std::signbit(v.v[0]) && v.v[0] == 0) s = "-0";
  return s;
}

// Whether `actual` is the value written as `written`, its kind included.
bool valueMatches(const std::string& written, const SeenValue& actual) {
  // A string matches only a string value whose text equals what lies between the quotes.
  if (startsWith(written, "\""))
    return actual.kind == kString && written.size() >= 2 && written.back() == '"' &&
           actual.text == written.substr(1, written.size() - 2);
  if (startsWith(written, "<")) {
    if (written.back() != '>') return false;
    std::vector<std::string> parts;
    // The brackets are dropped and the rest is split at commas. "<1, 2, 3>" gives " 1", " 2" and "
    // 3", which componentMatches trims.
    std::stringstream in(written.substr(1, written.size() - 2));
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    if (parts.size() != 3 && parts.size() != 4) return false;
    // The number of components decides the expected kind, so "<1, 2, 3>" never matches a
    // four-component value, even one whose first three components agree.
    if (actual.kind != (parts.size() == 3 ? kVector : kVector4)) return false;
    for (size_t i = 0; i < parts.size(); ++i)
      if (!componentMatches(parts[i], actual.v[i])) return false;
    return true;
  }
  // Anything that is neither quoted nor bracketed is read as a single number.
  return actual.kind == kNumber && componentMatches(written, actual.v[0]);
}

// Record type 1 becomes a number and 2 a vector. Any other type becomes a four-component vector,
// so Source type 3 reads back as kVector4.
SeenValue recordValue(const NamedValueRec& r) {
  SeenValue v;
  v.kind = r.type == 1 ? kNumber : r.type == 2 ? kVector : kVector4;
  for (int i = 0; i < 4; ++i) v.v[i] = r.value[i];
  return v;
}

std::string recordName(const NamedValueRec& r) {
  // The name is length-prefixed: its first byte holds the count of the characters that follow.
  return std::string(reinterpret_cast<const char*>(r.name + 1), r.name[0]);
}

// "NAME VALUE": the name runs to the first blank.
bool splitNameValue(const std::string& rest, std::string& name, std::string& value) {
  // Only the first blank splits, so "s \"a b\"" gives the name "s" and the value "\"a b\"". A
  // missing blank or an empty value fails.
  const size_t blank = rest.find(' ');
  if (blank == std::string::npos) return false;
  name = rest.substr(0, blank);
  value = trim(rest.substr(blank + 1));
  return !value.empty();
}

bool readSource(const std::string& rest, Source& s) {
  std::string name, written;
  if (!splitNameValue(rest, name, written)) return false;
  s.name = name;
  SeenValue probe;
  if (startsWith(written, "<")) {
    std::stringstream in(written.substr(1, written.size() - 2));
    int n = 0;
    // At most four components are read, and strtod's end is not checked here, so leading blanks
    // such as " 2" parse.
    for (std::string part; std::getline(in, part, ',') && n < 4; ++n) s.v[n] = std::strtod(part.c_str(), nullptr);
    if (written.back() != '>' || (n != 3 && n != 4)) return false;
    // Three components give Source type 2 and four give type 3, matching the type recordValue and
    // setSources expect.
    s.type = n == 3 ? 2 : 3;
    return true;
  }
  char* end = nullptr;
  s.v[0] = std::strtod(written.c_str(), &end);
  s.type = 1;
  // A number source is valid only when strtod consumed the whole value.
  return *end == '\0';
}

// One directive (the line without its "//"); false when it is none.
bool readDirective(CorpusCase& c, std::string line, std::string& problem) {
  line = trim(line);
  int32_t frame = -1;
  if (startsWith(line, "at ")) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    // For "at 2: writes Ball.val 11", atoi reads 2 from "2: ...", and the directive continues as
    // "writes Ball.val 11".
    frame = std::atoi(line.c_str() + 3);
    line = trim(line.substr(colon + 1));
  }
  // readCorpusFile creates the first instance before any directive is read, so back() always
  // exists. An "instance" line moves later directives to a new one.
  CaseInstance& instance = c.instances.back();
  Expectation e;
  e.frame = frame;
  e.line = line;
  const size_t blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? "" : trim(line.substr(blank + 1));
  if (word == "source") {
    Source s;
    // The source is stored even when malformed; the recorded problem makes the test stop before
    // any run.
    if (!readSource(rest, s)) problem = "a source is written NAME VALUE";
    if (frame < 0)
      instance.sources.push_back(s);
    else
      instance.frameSources.emplace_back(frame, s);
  } else if (word == "writes" || word == "var") {
    e.kind = word == "writes" ? Expectation::kWrites : Expectation::kVar;
    if (!splitNameValue(rest, e.name, e.value)) problem = word + " is followed by NAME VALUE";
    instance.expected.push_back(e);
  } else if (word == "result") {
    e.kind = Expectation::kResult;
    e.value = rest;
    instance.expected.push_back(e);
  } else if (word == "console") {
    e.kind = Expectation::kConsole;
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
      problem = "a console line is quoted";
    else
      e.value = rest.substr(1, rest.size() - 2);
    instance.expected.push_back(e);
  } else if (word == "error") {
    e.kind = Expectation::kError;
    unsigned start = 0, end = 0;
    int used = 0;
    // %n does not count toward sscanf's return, hence 3. For "8 at 10..13 \"sin\"" it sets id 8,
    // start 10, end 13, and used points at "\"sin\"".
    if (std::sscanf(rest.c_str(), "%d at %u..%u %n", &e.id, &start, &end, &used) != 3) {
      problem = "an error is written ID at START..END \"covered text\"";
    } else {
      e.start = start, e.end = end;
      const std::string covered = trim(rest.substr(size_t(used)));
      // The quoted text must equal text.substr(10, 3) in that example. This needs c.text to be set
      // already, which readCorpusFile ensures.
      if (covered.size() < 2 || covered.front() != '"' || covered.back() != '"' || end < start ||
          c.text.substr(std::min<size_t>(start, c.text.size()), end - start) != covered.substr(1, covered.size() - 2))
        problem = "the span " + std::to_string(start) + ".." + std::to_string(end) + " covers \"" +
                  c.text.substr(std::min<size_t>(start, c.text.size()), end - start) + "\"";
    }
    instance.expected.push_back(e);
  } else if (word == "frames" && frame < 0) {
    c.frames.clear();
    std::stringstream in(rest);
    // Frames are read as integers until the first token that is not one.
    for (int32_t f; in >> f;) c.frames.push_back(f);
    if (c.frames.empty()) problem = "frames names at least one frame";
  } else if (line == "strict") {
    c.options.strict = true;
  } else if (line == "compiled") {
    c.compiled = true;
  } else if (line == "instance") {
    c.instances.emplace_back();
  } else if (word == "escape") {
    if (std::sscanf(rest.c_str(), "after %d polls", &c.options.escapeAfterPolls) != 1) problem = "escape after N polls";
  } else {
    // Free description lines return false, so readCorpusFile ignores their text and records no
    // problem for them.
    return false;
  }
  return true;
}

}  // namespace

CorpusCase readCorpusFile(const std::string& path) {
  CorpusCase c;
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
  // the name.
  c.name = path.substr(path.find_last_of('/') + 1);
  c.instances.emplace_back();
  // Reading in binary keeps carriage returns, so spans count the bytes exactly as stored.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    c.problems.push_back("cannot read " + path);
    return c;
  }
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string file = whole.str();
  // The heading comment lines, then the text.
  std::vector<std::string> heading;
  size_t pos = 0;
  // The heading ends at the first line that does not start with "//" in column 0, including a
  // blank line. A final line without a newline still counts.
  while (pos < file.size() && startsWith(file.substr(pos, 2), "//")) {
    const size_t eol = file.find('\n', pos);
    const size_t next = eol == std::string::npos ? file.size() : eol + 1;
    // Only the "//" is removed; the newline stays and is trimmed by readDirective.
    heading.push_back(file.substr(pos + 2, next - pos - 2));
    pos = next;
  }
  // The text must be set before the directives are read, because error spans are checked against
  // it.
  c.text = file.substr(pos);
  if (trim(c.text).empty()) c.problems.push_back("no text after the heading");
  for (const std::string& line : heading) {
    std::string problem;
    // Only recognised directives that report a problem are recorded, each prefixed by its trimmed
    // line.
    if (readDirective(c, line, problem) && !problem.empty()) c.problems.push_back("\"" + trim(line) + "\": " + problem);
  }
  return c;
}

std::vector<Source> sourcesAt(const CaseInstance& instance, int32_t frame) {
  // Frame-only sources come after the every-frame ones, in file order.
  std::vector<Source> sources = instance.sources;
  for (const auto& [at, s] : instance.frameSources)
    if (at == frame) sources.push_back(s);
  return sources;
}

std::vector<std::string> mismatches(const CorpusCase& c, const CaseInstance& instance, int32_t frame,
                                    const Outcome& outcome) {
  std::vector<std::string> out;
  std::vector<const Expectation*> errors;
  std::vector<std::string> console;
  for (const Expectation& e : instance.expected) {
    // An expectation bound to another frame is skipped. Frame -1 applies to every frame.
    if (e.frame >= 0 && e.frame != frame) continue;
    switch (e.kind) {
      case Expectation::kError: errors.push_back(&e); break;
      case Expectation::kConsole: console.push_back(e.value); break;
      case Expectation::kResult:
        if (!valueMatches(e.value, outcome.result)) out.push_back(e.line + ": the result is " + show(outcome.result));
        break;
      case Expectation::kVar: {
        const SeenValue* found = nullptr;
        // When names repeat, the last variable with that name is the one compared.
        for (const auto& [name, v] : outcome.variables)
          if (name == e.name) found = &v;
        if (!found)
          out.push_back(e.line + ": no such variable after the run");
        else if (!valueMatches(e.value, *found))
          out.push_back(e.line + ": it is " + show(*found));
        break;
      }
      case Expectation::kWrites: break;  // with the records below
    }
  }

  // Every source: written as expected, or left alone.
  for (size_t i = 0; i < outcome.records.size(); ++i) {
    const NamedValueRec& r = outcome.records[i];
    const Expectation* written = nullptr;
    for (const Expectation& e : instance.expected)
      if (e.kind == Expectation::kWrites && (e.frame < 0 || e.frame == frame) && e.name == recordName(r)) written = &e;
    // A named source must be changed and hold the expected value. An unnamed one must stay
    // unchanged.
    if (written && !r.changed)
      out.push_back(written->line + ": not written");
    else if (written && !valueMatches(written->value, recordValue(r)))
      out.push_back(written->line + ": wrote " + show(recordValue(r)));
    else if (!written && r.changed)
      out.push_back(recordName(r) + " written: " + show(recordValue(r)));
  }

  std::string reported;
  for (const ReportedError& e : outcome.errors)
    reported += " " + std::to_string(e.id) + " at " + std::to_string(e.start) + ".." + std::to_string(e.end) + " \"" +
                c.text.substr(std::min<size_t>(e.start, c.text.size()), e.end - std::min(e.start, e.end)) + "\" (" +
                e.explanation + ")";
  bool sameErrors = errors.size() == outcome.errors.size();
  // Errors are compared in order by id and span only; explanations are only shown.
  for (size_t i = 0; sameErrors && i < errors.size(); ++i)
    sameErrors = errors[i]->id == outcome.errors[i].id && errors[i]->start == outcome.errors[i].start &&
                 errors[i]->end == outcome.errors[i].end;
  if (!sameErrors) out.push_back("errors reported:" + (reported.empty() ? std::string(" none") : reported));
  // This is checked only when the errors agree, so a single fault is not reported twice.
  if (errors.empty() && !outcome.ok && sameErrors) out.push_back("the run failed without an error");
  if (!errors.empty() && outcome.ok) out.push_back("the run succeeded after reporting its errors");
  // Console lines must match in number and order.
  if (console != outcome.console) {
    std::string lines;
    for (const std::string& l : outcome.console) lines += " \"" + l + "\"";
    out.push_back("console lines:" + (lines.empty() ? std::string(" none") : lines));
  }
  return out;
}

}  // namespace language

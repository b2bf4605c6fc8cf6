/*
 * Builds the Markdown reference page for the language's built-ins. Fixed introductory text comes
 * first, then one table row for each entry of builtinReference() in its order, giving the call's
 * shape and its argument count in words.
 */
#include "manual/builtin_reference_page.h"

#include "engine/builtins/builtin_reference.h"

namespace {

// Statement parts are named first. Equal bounds give one number, and bounds 1 and 3 give "1 or 3".
// An unlimited upper bound gives "any" from 0, or "2 or more" from 2.
std::string CountText(ArgumentCount n) {
  if (n == kStatementParts) return "statement";
  if (n.most == ArgumentCount::kUnlimited) return n.least == 0 ? "any" : std::to_string(n.least) + " or more";
  if (n.least == n.most) return std::to_string(n.least);
  return std::to_string(n.least) + " or " + std::to_string(n.most);
}

}  // namespace

std::string BuiltinReferencePage() {
  std::string page =
      "# Built-in functions\n"
      "\n"
      "<!-- Written by `make reference` from engine/builtins/builtin_reference.cpp; edit that file, not this one. -->\n"
      "\n"
      "Every built-in of the expression language with its arguments in the order a call\n"
      "gives them. Angles are in degrees. A wrong number of arguments is an error\n"
      "(19 \"function takes 4 arguments\" and the like). Arguments in `[ ]` may be left out;\n"
      "`x...` stands for any number of them.\n"
      "\n"
      "A NaN (not a number, as `fmod(x, 0)` and `log(-1)` give) is never written to a channel: the\n"
      "channel keeps its value, and `kvhost run` says so in a line `... not written: the value is not a\n"
      "number (NaN)`. An infinity is written as 1e22 (or -1e22), as every number beyond them is.\n"
      "\n"
      "The remainder operator `%` works on whole numbers: both sides are cut toward 0 first, and the\n"
      "result lies from 0 to one less than the right side's size: `-7 % 3` is 2, `7.5 % 2` is 1,\n"
      "`7 % 0.5` is error 10 \"division by zero\". `fmod` keeps the fraction and the sign of x.\n"
      "\n"
      "| call | arguments | result | what it does |\n"
      "|---|---|---|---|\n";
  for (const BuiltinReference& r : builtinReference()) {
    const ArgumentCount n = ArgumentCountOf(r);
    // A statement is shown by its argument text alone; any other entry is shown as its name
    // followed by its arguments in parentheses.
    const std::string call = n == kStatementParts ? r.arguments : std::string(r.name) + "(" + r.arguments + ")";
    page += "| `" + call + "` | " + CountText(n) + " | " + r.result + " | " + r.summary + " |\n";
  }
  return page;
}

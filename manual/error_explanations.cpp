/*
 * Holds the manual's fixed table of error explanations and offers two ways to read it. The first
 * hands over the whole table, which errorCatalogue walks so that each explained id gets a page
 * even when the build has no engine table. The second looks up one id, which kv_manual uses to
 * pair each catalogue id with its text. Rows run by ascending id with 1001 and then -1 last, the
 * order errorCatalogue sorts into, because -1 ranks 1000000 + 1 = 1000001, above 1001. A row's
 * cause, fix and example are read as C strings, so none may be null. An empty example means the
 * page has no Example section.
 */
#include "manual/error_explanations.h"

#include <iterator>

namespace {

// Sorted by id. Examples run against a scene with the object "Cube" whose channel
// "Position" is linked as the variable Cube.Position.
constexpr ErrorExplanation kExplanations[] = {
    {0,
     "The expression could not be built into a library: the compiler reported an error, or the "
     "compiler package did not answer in time. The build log shows the compiler's own messages.",
     "Read compiler_output.txt in the viewer that opened beside the editor. Most often the expression "
     "uses something that only the interpreter allows; run Check Syntax with Compiler Mode (the "
     "strict-syntax option) on, mend "
     "what it reports and compile again.",
     ""},
    {1,
     "An \"if\", \"for\" or \"while\" is not followed by its condition in parentheses, or a function "
     "name stands without its argument list.",
     "Put the condition in parentheses, and give every function call its \"(\" and \")\", even "
     "when it takes no arguments.",
     "if frame > 10 x = 1;"},
    {2,
     "A parenthesis was opened and something other than \")\" ended the group: a \";\", a \"]\" "
     "or the end of the text.",
     "Count the parentheses of the marked part and close each one.",
     "x = (frame + 1;"},
    {4,
     "A number is written in a form the language does not read, such as an exponent without "
     "digits.",
     "Write numbers as digits with an optional decimal point and exponent: 12, 0.5, 1.5e3.",
     ""},
    {5,
     "An assignment, a declaration, \"++\" or \"--\" has no variable to work on: the left side "
     "is a number, a computed value or a channel read at another frame.",
     "Put a variable name on the left of \"=\" and after \"float\", \"vec\", \"vec4\", "
     "\"string\" or \"data\". A channel read with [frame] cannot be assigned.",
     "3 = frame;"},
    {6, "A \"}\" closes a block that was never opened.", "Remove the extra brace or add the \"{\" it belongs to.",
     "x = 1; }"},
    {7, "A \")\" closes a parenthesis that was never opened.",
     "Remove the extra parenthesis or add the \"(\" it belongs to.", "x = frame);"},
    {8,
     "Two values follow each other with no operator between them.",
     "Add the operator you meant (often \"*\" or \",\"), or end the first statement with \";\".",
     "x = 1 2;"},
    {9, "A \"]\" was met where no index bracket is open.", "Remove the \"]\" or add the \"[\" it closes.",
     ""},
    {10,
     "A division \"/\" or remainder \"%\" has a divisor of 0 (for \"%\", a divisor that is 0 "
     "when cut to a whole number).",
     "Test the divisor before you divide: if (d != 0) x = y / d;",
     "x = 1 / 0;"},
    {13,
     "The operator works on numbers only (\"%\", \"^\", \"&&\", \"||\", \"!\"), and one of its "
     "operands is a vector, a text or data.",
     "Apply the operator to numbers, or to one component of a vector such as v.X.",
     "x = \"a\" % 2;"},
    {14, "A \"]\" appears where no index bracket is open.", "Remove the \"]\" or add the \"[\" it closes.",
     "x = 1];"},
    {17, "An index bracket was opened after a channel variable and not closed with \"]\".",
     "Close the index: Cube.Position[frame - 1].", "x = Cube.Position[frame - 1;"},
    {18,
     "Square brackets read a channel at another frame, and the value before them is not a linked "
     "channel variable.",
     "Index only channel variables (Object.channel). Keep the value of your own variables in a "
     "channel when you need it at other frames.",
     "x = 1; y = x[2];"},
    {19,
     "A built-in function was called with the wrong number of arguments.",
     "Check the function's arguments in the manual's list of built-in functions.",
     "x = sin(1, 2);"},
    {22,
     "A statement (\"if\", \"for\", \"while\") stands where a value is needed, inside an "
     "expression.",
     "Write the statement on its own and assign inside it.",
     ""},
    {23, "A function was called in a form it does not support.",
     "Check the function's arguments in the manual's list of built-in functions.", ""},
    {24,
     "A list of values separated by commas stands in parentheses without a function name before "
     "it.",
     "Put the function name before the parentheses, for example vec(1, 2, 3) for a vector.",
     "x = (1, 2);"},
    {25, "An operator stands where it cannot be applied.", "Check the operators of the marked part.", ""},
    {26, "An \"else\" does not follow the statement of an \"if\".",
     "Put the \"else\" right after the statement or block of its \"if\".", "else x = 1;"},
    {27,
     "\"==\" or \"!=\" compares values of different kinds: a number with a text, a vector with a "
     "four-component vector.",
     "Compare values of one kind, for example a vector's component with a number: v.X == 1.",
     "x = \"a\" == 1;"},
    {29, "An operator is followed by another operator where a value is needed.",
     "Write the missing value, or remove the extra operator.", "x = 1 + * 2;"},
    {30,
     "\"speed\", \"vspeed\" and \"delta\" compare a channel with its value at the frame before, "
     "so their argument must be a linked channel variable itself, not a value computed from one.",
     "Pass the channel variable: speed(Cube.Position).",
     "x = speed(1);"},
    {32,
     "The operator is not defined for this pair of kinds, such as subtracting texts or adding a "
     "vector to a number.",
     "Convert one side: vec(n, n, n) makes a vector of a number, string(n) a text.",
     "x = \"a\" - \"b\";"},
    {33,
     "A comparison or the minus sign was applied to something that is neither a number nor a "
     "vector.",
     "Compare and negate numbers and vectors only.",
     "x = -\"s\";"},
    {34,
     "The expression names a channel (Object.channel) that is not linked to the expression yet. "
     "In the editor, Update Project and Check Syntax link the channel and run again by themselves. "
     "A host that plays the scene (kvhost run) links nothing: the error stays until the channel is "
     "an active channel.",
     "In the editor, nothing to do when the name is right. Elsewhere add the channel: double-click "
     "it on the editor's Channels page, or list it under the instance's sources in a scene file. When "
     "the error stays, check the spelling of the object and channel.",
     "x = Cube.Rotation;"},
    {35, "A variable or channel name is longer than 127 characters.",
     "Use a shorter name, or rename the object in the scene.", ""},
    {36, "A channel name has no dot between the object and the channel.",
     "Write channel names as Object.channel, for example Cube.Position.", ""},
    {37,
     "The object part of a channel name names no object of the scene, or the object of a linked "
     "channel was removed or renamed.",
     "Check the object's name in the scene (names are case-sensitive), or remove the channel "
     "from the list of active channels.",
     "x = Ghost.Position;"},
    {38,
     "The object exists but has no channel of that name, or a linked channel was removed.",
     "Check the channel's name in the object's channel list (names are case-sensitive).",
     "x = Cube.Nothing;"},
    {40, "A single \"&\" was written; the language has no bitwise operators.",
     "Write \"&&\" for logical AND.", "x = 1 & 2;"},
    {41, "A single vertical bar was written; the language has no bitwise operators.",
     "Write two vertical bars for logical OR.", "x = 1 | 2;"},
    {42,
     "\"coord\" gives the world position of an object and needs a linked position channel (or one "
     "of its X, Y, Z components) as its first argument.",
     "Pass a position channel: coord(Cube.Position) or coord(Cube.Position, frame - 1).",
     "x = coord(1);"},
    {44, "The host could not give the value of a linked channel.",
     "Check that the object and channel still exist, then run again.", ""},
    {45,
     "The expression assigned a value to a channel that cannot be animated, so the host refused "
     "the new value.",
     "Assign only to animatable channels; read the others.", ""},
    {46,
     "A channel was read at a frame before frame 0, for example at frame - 1 on the first frame. "
     "speed, vspeed and delta read the frame before the current one, so they report this error at "
     "frame 0.",
     "Guard the index: if (frame > 0) x = Cube.Position[frame - 1]; and likewise "
     "if (frame > 0) v = speed(Cube.Position);",
     "x = Cube.Position[-1];"},
    {48, "A number was divided by a vector.", "Divide vectors by numbers, or divide component by component.",
     "v = vec(1, 2, 3); x = 1 / v;"},
    {49,
     "A variable is read before anything was assigned to it. Variables live for one frame only: "
     "every frame starts without them.",
     "Assign the variable before you read it, in the same frame.",
     "x = y + 1;"},
    {50, "The expression holds more values at once than the interpreter can keep.",
     "Split long expressions into several statements with intermediate variables.", ""},
    {51, "The text holds a character that belongs to no token of the language.",
     "Remove the character; texts go between double quotes.", "x = @;"},
    {52, "The expression ends where a value or a closing bracket is still needed.",
     "Complete the expression or remove the trailing comma.", "x = 1, 2"},
    {53, "Parentheses or operators are nested more deeply than the interpreter allows.",
     "Split the expression into several statements with intermediate variables.", ""},
    {54, "Statements are nested more deeply than the interpreter allows.",
     "Move inner parts of deeply nested blocks into separate statements.", ""},
    {56, "The expression ends on an operator that has no right-hand value.",
     "Write the missing value after the operator.", "x = 1 +"},
    {57,
     "A value of one kind was assigned to a variable of another kind, such as a number to a "
     "text variable.",
     "Keep each variable to one kind, or convert the value: string(n), vec(n, n, n).",
     "s = \"a\"; s = 1;"},
    {58, "\"++\" or \"--\" was applied to a variable that holds no number.",
     "Increment numbers only; for a vector write v = v + vec(1, 1, 1).", "s = \"a\"; s++;"},
    {59, "A variable was declared a second time, or declared after it already got a value.",
     "Declare each variable once, before its first use.", "float a = 1; vec a;"},
    {60,
     "A member letter after a dot is not one of X, Y, Z, A, R, G, B, H, S, V (capitals only), or "
     "the value has no such component.",
     "Write the member as a capital letter that the value has: v.X for a vector, c.A for a "
     "colour with alpha.",
     "v = vec(1, 2, 3); x = v.x;"},
    {61,
     "With Compiler Mode on (the strict-syntax option, \"strictSyntax\" in a scene file), every "
     "variable must be declared before its use, as compiled expressions need. The example reports "
     "the error only with Compiler Mode on.",
     "Declare the variable first: float y = 0; or switch Compiler Mode off.",
     "y = 1;"},
    {62, "\"begin_setup\" was called while a set-up phase was already open.",
     "Close each set-up phase with \"end_setup\" before you open the next.",
     "begin_setup(); begin_setup();"},
    {63, "\"end_setup\" was called while no set-up phase was open.",
     "Call \"begin_setup\" first, or remove the \"end_setup\".", "end_setup();"},
    {1001, "The run was stopped with the Escape key.", "Run again; keep Escape released while it works.", ""},
    {-1,
     "A built-in function found its arguments wrong and reported its own message: \"alias\" needs "
     "two names, \"noise4d\" a vector and a number, \"hermite\" five arguments of matching kinds.",
     "Read the message, then check the function's arguments in the manual's list of built-in "
     "functions.",
     "x = hermite(1, 2, 3, 4);"},
};

}  // namespace

// The span views the static array itself, so it stays valid for the whole run and nothing is
// copied. Callers see the rows in table order. errorCatalogue takes only the ids from it, adding
// an entry with no texts for any id it has not met yet. Without the engine's table, these rows
// alone decide which error pages and index lines exist.
std::span<const ErrorExplanation> errorExplanations() { return kExplanations; }

// Scans the table from its start and answers the first row whose id matches, so a duplicated id
// would hide its later row. The pointer refers into static storage, lives for the whole run and
// must not be freed. kv_manual treats a null answer as a catalogue id the manual cannot explain:
// it reports the id, writes no page for it and ends with status 1.
const ErrorExplanation* findErrorExplanation(int32_t id) {
  for (const ErrorExplanation& e : kExplanations)
    if (e.id == id) return &e;
  // Reached for any id that has no row. Examples are an id present in the engine's table but
  // missing here, or a negative id other than -1.
  return nullptr;
}

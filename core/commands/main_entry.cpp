// The plug-in's entry: the host sends every command here.
#include <cstdint>

#include "core/commands/command_handlers.h"
#include "core/host_link/diagnostics.h"
#include "core/base/entry_guard.h"
#include "records/host_records.h"
#include "core/commands/module_setup.h"
#include "core/base/module_state.h"
#include "platform/module_handle.h"

extern "C" __attribute__((visibility("default"))) int32_t Main(uint32_t theCommand,
                                                               int32_t theCommandRecSize,
                                                               void* theCommandRec);

namespace {

using CommandHandler = int32_t (*)(int32_t recSize, void* rec);

struct CommandEntry {
  uint32_t selector;
  CommandHandler handler;
};

constexpr CommandEntry kCommands[] = {
    {fourcc("INIT"), DoInitialize},        {fourcc("FINI"), DoFinish},
    {fourcc("INFO"), DoInformation},       {fourcc("CHEK"), DoCheck},
    {fourcc("DESC"), DoDescribe},          {fourcc("SETM"), DoSetup},
    {fourcc("GENM"), DoGenerate},          {fourcc("ICHN"), DoInitializeChannel},
    {fourcc("LCHN"), DoLoadChannel},       {fourcc("FCHN"), DoFinishChannel},
    {fourcc("INTF"), DoInterface},
};

// Loading the module only remembers its own handle; nothing else runs before Main.
const bool kModuleHandleKept = [] {
  EIUinstance = platform::ModuleOf(reinterpret_cast<const void*>(&Main));
  return true;
}();

void ReportStopped(const char* what) { DebugMessageFormat("KV: Main: the command stopped: %.200s", what); }

}  // namespace

extern "C" int32_t Main(uint32_t theCommand, int32_t theCommandRecSize, void* theCommandRec) {
  // Nothing a command throws may reach the host: memory that ran out (the only
  // exception the plug-in's code lets through) answers the out-of-memory code.
  return entry_guard::Firewall(int32_t(kResultNoMemory), ReportStopped, [&]() -> int32_t {
    InitGlobals(false);
    for (const CommandEntry& command : kCommands) {
      if (command.selector != theCommand) continue;
      // A missing record counts as an empty one, which every handler's size rule
      // refuses before it reads anything.
      return command.handler(theCommandRec != nullptr ? theCommandRecSize : 0, theCommandRec);
    }
    return kResultUnsupportedCommand;
  });
}

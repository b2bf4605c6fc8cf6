// kvhost run: drives every instance of a scene over a frame range as a host does
// when it plays the scene ("INIT" and, when "CHEK" says it is supported, "ICHN", then
// "LCHN"; "SETM" and "GENM" per frame; "DESC" for the text of a failure; "FCHN" and
// "FINI"), and collects what the plug-in wrote into a report (run_report.h).
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "host/host.h"
#include "host/run_report.h"

namespace host {

// Exit status of a run whose expression failed or was interrupted.
constexpr int kExitExpressionError = 3;

struct RunOptions {
  std::string scenePath;
  bool json = false;             // one JSON document on standard output
  bool save = false;             // write the scene file back after the run
  std::optional<int32_t> from;   // first frame (from 0); default 0
  std::optional<int32_t> to;     // last frame (from 0); default the scene's last
  bool renderer = false;         // play the scene as the host's renderer does
  // Where the plug-in's diagnostic lines go as they come, each marked with the frame of
  // the pass that wrote it (a pass evaluates its frame and the one after); null: kept
  // for the report only.
  std::FILE* debug = nullptr;
};

// Runs the scene already set in `h`, whose plug-in is loaded. `interrupted` is
// raised by Ctrl-C (the host sees it as Escape). Progress lines go to `err` when the
// run takes more than a second. Returns the report; the caller prints it.
RunReport RunScene(Host& h, const RunOptions& options, const volatile std::sig_atomic_t* interrupted,
                   std::FILE* err);

// The instance's control data as it stands, and whether "INIT" replaced a block that
// held something with the empty one it puts in place of a block it cannot use.
Bytes ControlBlockOf(const Instance& instance);
bool ControlBlockWasReset(const Bytes& before, const Bytes& after);

}  // namespace host

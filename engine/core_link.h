// What the engine needs from the plug-in core during a run, behind a small seam so
// that the engine builds and is tested without the core: the strict-syntax option,
// linking an unknown channel name for the next run, and converting a value into a
// channel's host data for the set-up phase's keys. The core installs its functions
// once; tests install doubles.
#pragma once

#include <cstdint>

struct CalculatorDataRec;

struct EngineCoreLink {
  // The strict-syntax option of the run's control data.
  bool (*strictSyntax)(CalculatorDataRec* run);

  // Links the unresolved dotted name `name` (NUL-terminated, as assembled by the
  // scanner) for the next run: resolves it in the scene and adds a source record,
  // or creates a vector custom channel on the plug-in's own object. Called after
  // error 34 has been reported; a failed scene lookup replaces that error in the
  // instance's record. Answers true when the expression text may have moved (the
  // control data was resized), so that the run must not read it any more.
  bool (*linkChannel)(CalculatorDataRec* run, const char* name);

  // Converts the four doubles x, y, z, a into the host's data for `channelType` in
  // `buffer` (256 bytes); true when the data changed.
  bool (*setBufferValue)(void* buffer, uint32_t channelType, double values[4]);

  // Writes one diagnostic line (what an error's text leaves out, such as the kinds
  // of operands that cannot be combined). May be null.
  void (*diagnosticLine)(const char* line);
};

// Installs the core's functions (null restores "no core": strict syntax off, nothing
// linked, no keys sent).
void setEngineCoreLink(const EngineCoreLink* link);
const EngineCoreLink* engineCoreLink();

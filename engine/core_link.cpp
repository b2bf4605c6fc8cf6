/*
 * Keeps the installed core link in a single global pointer, which stays null until one is set.
 */
#include "engine/core_link.h"

namespace {
const EngineCoreLink* g_link = nullptr;
}

void setEngineCoreLink(const EngineCoreLink* link) { g_link = link; }
const EngineCoreLink* engineCoreLink() { return g_link; }

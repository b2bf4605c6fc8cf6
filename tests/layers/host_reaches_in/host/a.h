// The host reaching into the plug-in's own headers.
#pragma once
#include "core/b.h"

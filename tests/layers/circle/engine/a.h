// One half of a circle of includes, for the layer check to find.
#pragma once
#include "core/b.h"

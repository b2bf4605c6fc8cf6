// The other half of the circle.
#pragma once
#include "engine/a.h"

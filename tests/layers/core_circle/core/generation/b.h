#pragma once
#include "core/scene/a.h"

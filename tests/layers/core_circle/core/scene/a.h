#pragma once
#include "core/generation/b.h"

#include "core/editor_link/editor_boundary.h"
#include "core/scene/object_cache.h"
#include "platform/file_status.h"

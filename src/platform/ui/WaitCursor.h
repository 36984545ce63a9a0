#pragma once

// The wait cursor is shared with engine code: see platform/draw.
#include "platform/draw/WaitCursor.h"

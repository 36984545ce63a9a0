#pragma once
// Moved: device-independent bitmaps live in platform/draw.
#include "platform/draw/Dib.h"

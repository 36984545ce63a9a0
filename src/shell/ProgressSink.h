#pragma once
// Moved: progress reporting lives in platform/feedback.
#include "platform/feedback/ProgressSink.h"

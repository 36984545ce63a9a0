#pragma once
// Moved: engine prompts live in platform/feedback.
#include "platform/feedback/Prompt.h"

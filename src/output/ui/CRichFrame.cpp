#include "output/ui/CRichFrame.h"

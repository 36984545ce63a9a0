#pragma once

#include "platform/ui/ChildFrame.h"

// The frame of a "TextFile" report window.
class CRichFrame : public ChildFrame
{
    Q_OBJECT

public:
    using ChildFrame::ChildFrame;
};

#pragma once

#include "platform/ui/ChildFrame.h"
#include "platform/ui/View.h"

class QLabel;

// Stand-ins for the windows of templates whose own classes are not in the
// program yet: the template is registered and can be found by name, and a
// window opened through it says what it is.
class CPlaceholderFrame : public ChildFrame
{
    Q_OBJECT

public:
    using ChildFrame::ChildFrame;
};

class CPlaceholderView : public View
{
    Q_OBJECT

public:
    explicit CPlaceholderView(QWidget* parent = nullptr);
    void OnUpdate(View* sender, long hint, QObject* pHint) override;

private:
    QLabel* m_pLabel;
};

#pragma once

#include "platform/ui/View.h"

class QTabBar;

// The strip of the fourteen report tabs.
class CBatchOutputTabView : public View
{
    Q_OBJECT

public:
    CBatchOutputTabView();
    QTabBar* Tabs() const { return m_pTabs; }

private:
    QTabBar* m_pTabs;
};

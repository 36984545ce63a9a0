#pragma once

#include "platform/ui/View.h"

class QTreeWidget;
class QTreeWidgetItem;

// The left pane: every holder with its Weather, NFDRS and CFFDRS variables.
class CBatchOutputTreeView : public View
{
    Q_OBJECT

public:
    CBatchOutputTreeView();
    void OnInitialUpdate() override;

    QTreeWidget* Tree() const { return m_pTree; }
    // What a click on a node does (the frame's menu for a right click on a
    // holder node).
    void OnNodeClicked(QTreeWidgetItem* node, bool right, const QPoint& globalPos);

private:
    QTreeWidget* m_pTree;
};

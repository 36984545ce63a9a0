/*
 * Assembles a graph frame's client area and gives it ownership of the parts: the layout reparents
 * the splitter and the bar to the client, and the bar adopts the labels, so the pointers in panes
 * last only while those widgets live.
 */
#include "output/ui/GraphReadOut.h"

#include <QFrame>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

QWidget* MakeReadOutClient(QSplitter* splitter, QLabel* panes[5], QStatusBar** statusBar)
{
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    auto* bar = new QStatusBar;
    bar->setSizeGripEnabled(false);
    const char* texts[5] = {"Left click to retrieve values", "X Value:", "", "Y Value:", ""};
    for (int i = 0; i < 5; ++i) {
        panes[i] = new QLabel(QString::fromLatin1(texts[i]));
        if (i == 2 || i == 4) {
            // Doubling the caption's width leaves room for the value: a 45-pixel caption gives a
            // 90-pixel minimum.
            const int labelWidth =
                panes[i]->fontMetrics().horizontalAdvance(i == 2 ? "X Value" : "Y Value");
            panes[i]->setMinimumWidth(2 * labelWidth);
            panes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
        bar->addWidget(panes[i], i == 0 ? 1 : 0);
    }
    layout->addWidget(bar);
    *statusBar = bar;
    return client;
}

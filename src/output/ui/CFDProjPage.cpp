/*
 * Shows and edits the colour, width and style of the projected line, which live either in one
 * graph's options or in the projection options kept in the database. The controls hold the values
 * between a load and a store. The first show fills them, and the owning sheet may reload them
 * later through LoadOptions. CopyInto is the one way back out of the controls, so a graph and the
 * database receive the same values.
 */
#include "output/ui/CFDProjPage.h"

#include "climatology/CForecastOptions.h"
#include "output/CGraphOptions.h"
#include "output/LineStyles.h"
#include "output/ui/CGraphView.h"
#include "platform/ui/Document.h"
#include "output/ui/GraphPropPages.h"
#include "platform/db/Database.h"
#include "shell/ui/CColorButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

CFDProjPage::CFDProjPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("292"));
    m_pColor = new CColorButton(this);
    m_pColor->setObjectName(QStringLiteral("1345"));
    m_pColor->setFixedSize(40, 22);
    m_pColor->setAutoDefault(false);
    m_pWidth = new QSpinBox(this);
    m_pWidth->setObjectName(QStringLiteral("1435"));
    m_pWidth->setRange(0, 100);
    m_pStyle = MakeStyleList(this, "1346");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Line Color:"), this), 0, 0);
    layout->addWidget(m_pColor, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Line Width:"), this), 1, 0);
    layout->addWidget(m_pWidth, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Line Style:"), this), 2, 0);
    layout->addWidget(m_pStyle, 2, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(3, 1);
}

void CFDProjPage::showEvent(QShowEvent* event)
{
    // Runs once, however often the tab is shown again. The sheet skips a page whose IsCreated is
    // still false, so controls that were never loaded are not written over real settings.
    if (!m_bCreated) {
        m_bCreated = true;
        OnInitDialog();
    }
    QWidget::showEvent(event);
}

void CFDProjPage::OnInitDialog()
{
    // Narrowed before the load because setValue clamps to the range: a stored width of 0 shows as
    // 1 and one of 25 as 10, and the next store writes the clamped number.
    m_pWidth->setRange(1, 10);
    CGraphView* graph = m_bNoGraphWindow ? nullptr : ActiveStatsGraph();
    LoadOptions(graph ? &graph->m_graph.m_options : nullptr);
}

void CFDProjPage::SelectStyle(int style)
{
    // The name is turned back into a number below, so a name shared by two numbers selects its
    // item only for the number it converts back to.
    const int index = m_pStyle->findText(LineStyleName(style));
    // A number no item stands for shows the first item.
    m_pStyle->setCurrentIndex(LineStyleFromName(LineStyleName(style)) == style && index >= 0 ? index : 0);
}

void CFDProjPage::LoadOptions(const CGraphOptions* graph)
{
    int color = 0, width = 0, style = 0;
    if (graph) {
        color = graph->m_nProjColor;
        width = graph->m_nProjWidth;
        style = graph->m_nProjStyle;
    } else {
        CForecastOptions options;
        if (m_pDatabase)
            options.Load(m_pDatabase);
        color = options.LineColor;
        width = options.LineWidth;
        style = options.LineStyle;
    }
    m_pColor->SetColor(color);
    m_pWidth->setValue(width);
    SelectStyle(style);
}

void CFDProjPage::CopyInto(int& color, int& width, int& style) const
{
    color = m_pColor->m_crColor;
    width = m_pWidth->value();
    style = LineStyleFromName(m_pStyle->currentText());
}

void CFDProjPage::StoreOptions(CGraphOptions* graph)
{
    if (!graph) {
        SaveOptions();
        return;
    }
    int width = 0;
    // The width goes through an int because CopyInto takes int references and the graph keeps a
    // short.
    CopyInto(graph->m_nProjColor, width, graph->m_nProjStyle);
    graph->m_nProjWidth = short(width);
}

void CFDProjPage::SaveOptions()
{
    if (!m_pDatabase)
        return;
    CForecastOptions options;
    // Loaded first so that the options this page does not show are written back as they were.
    options.Load(m_pDatabase);
    CopyInto(options.LineColor, options.LineWidth, options.LineStyle);
    // Save empties the tables before it writes them again: all or nothing.
    Transaction transaction(*m_pDatabase);
    // Under OnSetAsDefault of the sheet this runs while the sheet's own transaction is still open.
    options.Save(m_pDatabase);
    transaction.Commit();
}

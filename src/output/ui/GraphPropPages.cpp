/*
 * Moves graph options between the controls of the property pages and their stores: the live
 * options of a statistics graph, or the fields of a graph recordset, with a few application-wide
 * values on the General page. Constructors build the controls, and the first show event fills them
 * through OnInitDialog. Where LoadOptions and Apply take a graph, a non-null one selects the live
 * options and null selects the stored ones. Apply only assigns fields: it calls neither Edit nor
 * Update on the recordset and does not repaint the graph.
 */
#include "output/ui/GraphPropPages.h"

#include "database/CGraphSet.h"
#include "output/LineStyles.h"
#include "output/ui/CGraphView.h"
#include "platform/ui/Document.h"
#include "output/ui/CSplitterFrame.h"
#include "platform/db/DbException.h"
#include "platform/text/TypedNumber.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/TypedNumberValidator.h"
#include "platform/ui/WinApp.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CColorButton.h"
#include "shell/ui/CDirDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Hands back the same pointer with its own type, so a control can be created, named and stored in
// one expression. The id becomes the Qt object name, by which findChild can reach the control.
template <class W>
W* Named(W* w, const char* id)
{
    w->setObjectName(QString::fromLatin1(id));
    return w;
}

// The range also binds values set by code: QSpinBox pulls a setValue outside it to the nearer
// bound. The load methods rely on this for stored numbers.
QSpinBox* MakeSpin(QWidget* parent, const char* id, int lower, int upper)
{
    auto* spin = Named(new QSpinBox(parent), id);
    spin->setRange(lower, upper);
    return spin;
}

CColorButton* MakeColorButton(QWidget* parent, const char* id)
{
    auto* button = Named(new CColorButton(parent), id);
    button->setFixedSize(40, 22);
    // Enter belongs to the sheet's own buttons, never to a swatch.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Each step may end in null: no application, a main window of another type, or no active child.
// The class name is compared before the cast, so a frame that reports another name is turned away
// even if the cast would succeed.
CGraphView* ActiveStatsGraph()
{
    WinApp* app = WinApp::Get();
    auto* main = app ? dynamic_cast<MainFrame*>(app->m_pMainWnd) : nullptr;
    ChildFrame* active = main ? main->MDIGetActive() : nullptr;
    if (!active || active->GetRuntimeClassName() != QLatin1String("CSplitterFrame"))
        return nullptr;
    auto* frame = qobject_cast<CSplitterFrame*>(active);
    return frame ? frame->GetGraphView() : nullptr;
}

// Scans from the top and stops at the first match, so item order decides between names with the
// same beginning. Case is ignored: "solid" or "SOL" can find "Solid". Without a match the earlier
// selection stays, which in a new list means none.
void SelectStyleByPrefix(QComboBox* list, const QString& text)
{
    // Empty text needs its own branch, because startsWith accepts an empty prefix and the loop
    // would pick whichever item comes first.
    if (text.isEmpty()) {
        list->setCurrentIndex(list->findText(QStringLiteral("Solid")));
        return;
    }
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

QComboBox* MakeStyleList(QWidget* parent, const char* id)
{
    auto* list = Named(new QComboBox(parent), id);
    for (int style = 0; style < 5; ++style)
        list->addItem(LineStyleName(style));
    // QComboBox selects the first item added to an empty list; -1 undoes that. Until a style is
    // loaded or chosen, currentText is empty, and loading an empty text later selects "Solid".
    list->setCurrentIndex(-1);
    return list;
}

// ----- base

CGraphPropPage::CGraphPropPage(CGraphSet* pSet, QWidget* parent) : QWidget(parent), m_pSet(pSet) {}

// Initialization waits for the first show because OnInitDialog is pure virtual here and cannot be
// called from this base constructor. The delay also lets the owner set m_bUseDefaults first. Later
// shows skip it, so edits survive switching between pages.
void CGraphPropPage::showEvent(QShowEvent* event)
{
    if (!m_bCreated) {
        // Set before the call, so that a show event arriving while OnInitDialog runs does not
        // start it again.
        m_bCreated = true;
        OnInitDialog();
    }
    QWidget::showEvent(event);
}

// The tests run left to right: a null recordset is not dereferenced, and IsEOF is asked only of an
// open one. Loading needs this full test, while the Apply methods ask only for an open recordset.
bool CGraphPropPage::HasRow() const
{
    return m_pSet && m_pSet->IsOpen() && !m_pSet->IsEOF();
}

// Null sends the page to its recordset branch. The flag is read only during initialization, so
// changing it after the first show does not reload the page.
CGraphView* CGraphPropPage::InitialGraph() const
{
    return m_bUseDefaults ? nullptr : ActiveStatsGraph();
}

// ----- General

CGeneralGraphProp::CGeneralGraphProp(CGraphSet* pSet, QWidget* parent) : CGraphPropPage(pSet, parent)
{
    setObjectName(QStringLiteral("192"));
    auto* lines = new QGroupBox(QStringLiteral("Grid Lines"), this);
    m_pHorizontal = Named(new QCheckBox(QStringLiteral("Horizontal"), lines), "1064");
    m_pHorizontalStyle = MakeStyleList(lines, "1069");
    m_pVertical = Named(new QCheckBox(QStringLiteral("Vertical"), lines), "1065");
    m_pVerticalStyle = MakeStyleList(lines, "1068");
    auto* linesLayout = new QGridLayout(lines);
    linesLayout->addWidget(m_pHorizontal, 0, 0);
    linesLayout->addWidget(m_pHorizontalStyle, 0, 1);
    linesLayout->addWidget(m_pVertical, 1, 0);
    linesLayout->addWidget(m_pVerticalStyle, 1, 1);

    auto* type = new QGroupBox(QStringLiteral("Graph Type"), this);
    // Radio buttons with the same parent exclude each other in Qt, so the group box alone makes
    // these a pair. LoadOptions therefore checks one and lets Qt clear the other.
    m_pBars = Named(new QRadioButton(QStringLiteral("Statistical Bars"), type), "1168");
    m_pLine = Named(new QRadioButton(QStringLiteral("Line At Average"), type), "1169");
    auto* typeLayout = new QVBoxLayout(type);
    typeLayout->addWidget(m_pBars);
    typeLayout->addWidget(m_pLine);

    auto* overall = new QGroupBox(QStringLiteral("Overall Percentiles"), this);
    // Object names are unique only within a page: "1161", "1077", "1158" and "1078" also appear on
    // the line graph page. A lookup by name has to start from the page, not from the window around
    // it.
    m_pCP1 = Named(new QCheckBox(QStringLiteral("CP 1"), overall), "1161");
    m_pCP1Color = MakeColorButton(overall, "1077");
    m_pCP2 = Named(new QCheckBox(QStringLiteral("CP 2"), overall), "1158");
    m_pCP2Color = MakeColorButton(overall, "1078");
    auto* overallLayout = new QGridLayout(overall);
    overallLayout->addWidget(m_pCP1, 0, 0);
    overallLayout->addWidget(m_pCP1Color, 0, 1);
    overallLayout->addWidget(m_pCP2, 1, 0);
    overallLayout->addWidget(m_pCP2Color, 1, 1);
    overallLayout->setColumnStretch(2, 1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lines, 0, 0);
    layout->addWidget(type, 0, 1);
    layout->addWidget(overall, 1, 0, 1, 2);
    layout->setRowStretch(2, 1);
}

void CGeneralGraphProp::OnInitDialog()
{
    LoadOptions(InitialGraph());
}

// A live graph supplies everything and ends the load. Otherwise the row supplies grid lines and
// graph type, if there is one. In both stores a non-zero type means bars and zero means the
// average line.
void CGeneralGraphProp::LoadOptions(CGraphView* graph)
{
    if (graph) {
        const CGraphOptions& o = graph->m_graph.m_options;
        m_pHorizontal->setChecked(o.m_bHorizontalLines);
        m_pVertical->setChecked(o.m_bVerticalLines);
        SelectStyleByPrefix(m_pHorizontalStyle, o.m_strHorizontalLineStyle);
        SelectStyleByPrefix(m_pVerticalStyle, o.m_strVerticalLineStyle);
        (o.m_nGraphType ? m_pBars : m_pLine)->setChecked(true);
        m_pCP1->setChecked(o.m_nOverallCP1 != 0);
        m_pCP2->setChecked(o.m_nOverallCP2 != 0);
        m_pCP1Color->SetColor(o.m_nOverallCP1Color);
        m_pCP2Color->SetColor(o.m_nOverallCP2Color);
        return;
    }
    if (HasRow()) {
        m_pHorizontal->setChecked(m_pSet->m_HorizontalLines != 0);
        m_pVertical->setChecked(m_pSet->m_VerticalLines != 0);
        SelectStyleByPrefix(m_pHorizontalStyle, m_pSet->m_HorizontalLineStyle);
        SelectStyleByPrefix(m_pVerticalStyle, m_pSet->m_VerticalLineStyle);
        (m_pSet->m_InitBargraph ? m_pBars : m_pLine)->setChecked(true);
    }
    // The overall percentile settings belong to the application object, not to the row, so they
    // are loaded even when there is no row and the controls above keep their state.
    m_pCP1->setChecked(theApp.m_nCP1 != 0);
    m_pCP2->setChecked(theApp.m_nCP2 != 0);
    m_pCP1Color->SetColor(theApp.m_nCP1Color);
    m_pCP2Color->SetColor(theApp.m_nCP2Color);
}

// With a graph, only that graph's options change; the row and the application values stay as they
// are. Call this after the page has been loaded: before that, unchecked boxes and blank styles
// would overwrite real settings. IsCreated tells whether the first show has happened.
void CGeneralGraphProp::Apply(CGraphView* graph)
{
    if (graph) {
        CGraphOptions& o = graph->m_graph.m_options;
        o.m_bHorizontalLines = m_pHorizontal->isChecked();
        o.m_bVerticalLines = m_pVertical->isChecked();
        // Stores the full name from the list. A shorter stored text that matched by prefix is thus
        // replaced by the whole name after a load and an apply.
        o.m_strHorizontalLineStyle = m_pHorizontalStyle->currentText();
        o.m_strVerticalLineStyle = m_pVerticalStyle->currentText();
        o.m_nGraphType = m_pBars->isChecked() ? 1 : 0;
        o.m_nOverallCP1 = m_pCP1->isChecked() ? 1 : 0;
        o.m_nOverallCP2 = m_pCP2->isChecked() ? 1 : 0;
        o.m_nOverallCP1Color = m_pCP1Color->m_crColor;
        o.m_nOverallCP2Color = m_pCP2Color->m_crColor;
        return;
    }
    if (m_pSet && m_pSet->IsOpen()) {
        m_pSet->m_HorizontalLines = m_pHorizontal->isChecked() ? 1 : 0;
        m_pSet->m_VerticalLines = m_pVertical->isChecked() ? 1 : 0;
        m_pSet->m_HorizontalLineStyle = m_pHorizontalStyle->currentText();
        m_pSet->m_VerticalLineStyle = m_pVerticalStyle->currentText();
        m_pSet->m_InitBargraph = m_pBars->isChecked() ? 1 : 0;
    }
    // Outside the recordset test on purpose of scope: these values are application-wide, so they
    // are written even when the recordset is null or closed.
    theApp.m_nCP1 = m_pCP1->isChecked() ? 1 : 0;
    theApp.m_nCP2 = m_pCP2->isChecked() ? 1 : 0;
    theApp.m_nCP1Color = m_pCP1Color->m_crColor;
    theApp.m_nCP2Color = m_pCP2Color->m_crColor;
}

// ----- Bar Graph

CBargraphProp::CBargraphProp(CGraphSet* pSet, QWidget* parent) : CGraphPropPage(pSet, parent)
{
    setObjectName(QStringLiteral("193"));
    m_pRangeTics = Named(new QCheckBox(QStringLiteral("Range Tics"), this), "1066");
    m_pCPTics = Named(new QCheckBox(QStringLiteral("Critical Percentile Tics"), this), "1060");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pRangeTics);
    layout->addWidget(m_pCPTics);
    layout->addStretch(1);
}

void CBargraphProp::OnInitDialog()
{
    // A live graph takes precedence over the row. With neither, both boxes keep the unchecked
    // state they were built with.
    if (CGraphView* graph = InitialGraph()) {
        m_pRangeTics->setChecked(graph->m_graph.m_options.m_bRangeTics);
        m_pCPTics->setChecked(graph->m_graph.m_options.m_bCPTics);
    } else if (HasRow()) {
        m_pRangeTics->setChecked(m_pSet->m_RangeTics != 0);
        m_pCPTics->setChecked(m_pSet->m_CPTics != 0);
    }
}

// ----- Line At Average

CLineGraphProp::CLineGraphProp(CGraphSet* pSet, QWidget* parent) : CGraphPropPage(pSet, parent)
{
    setObjectName(QStringLiteral("220"));
    // The order must match the enum kAverage to kCP2: the same index picks the controls here, the
    // array elements in LoadOptions and the fields in Apply. A null check id marks a line without
    // a check box, which gets a plain label and a null m_pShow entry.
    const struct
    {
        const char* text;
        const char* check;
        const char* color;
        const char* width;
    } rows[5] = {{"Average", nullptr, "1074", "1432"},
                 {"Mins", "1163", "1075", "1434"},
                 {"Maxs", "1160", "1076", "1436"},
                 {"CP 1", "1161", "1077", "1438"},
                 {"CP 2", "1158", "1078", "1440"}};
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Color"), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Width"), this), 0, 2);
    // Grid row 0 holds the headings, so entry i goes to row i + 1: "Maxs", index 2, sits in row 3
    // and "CP 2", index 4, in row 5. Row 6 is empty and takes the spare height.
    for (int i = 0; i < 5; ++i) {
        if (rows[i].check) {
            m_pShow[i] = Named(new QCheckBox(QString::fromLatin1(rows[i].text), this), rows[i].check);
            layout->addWidget(m_pShow[i], i + 1, 0);
        } else {
            m_pShow[i] = nullptr;
            layout->addWidget(new QLabel(QString::fromLatin1(rows[i].text), this), i + 1, 0);
        }
        m_pColor[i] = MakeColorButton(this, rows[i].color);
        m_pWidth[i] = MakeSpin(this, rows[i].width, 0, 100);
        layout->addWidget(m_pColor[i], i + 1, 1);
        layout->addWidget(m_pWidth[i], i + 1, 2);
    }
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(6, 1);
}

// Raises the lower bound from the constructor's 0 to 1 before loading, so the loaded widths are
// clamped to the new range: a stored 0 shows as 1, and 250 shows as 100. With nothing to load, the
// boxes show 1.
void CLineGraphProp::OnInitDialog()
{
    for (QSpinBox* spin : m_pWidth)
        spin->setRange(1, 100);
    LoadOptions(InitialGraph());
}

// Both sources are first copied into the same three arrays, indexed by the enum, so that one loop
// can fill the controls. The leading false in each show array is a placeholder, since the average
// line has no check box.
void CLineGraphProp::LoadOptions(CGraphView* graph)
{
    bool show[5] = {};
    int color[5] = {};
    int width[5] = {};
    if (graph) {
        const CGraphOptions& o = graph->m_graph.m_options;
        const bool s[5] = {false, o.m_bMinsLine, o.m_bMaxsLine, o.m_bCP1Line, o.m_bCP2Line};
        const int c[5] = {o.m_nAvgColor, o.m_nMinsColor, o.m_nMaxsColor, o.m_nCP1Color, o.m_nCP2Color};
        const int w[5] = {o.m_nAvgWidth, o.m_nMinsWidth, o.m_nMaxsWidth, o.m_nCP1Width, o.m_nCP2Width};
        std::copy(s, s + 5, show);
        std::copy(c, c + 5, color);
        std::copy(w, w + 5, width);
    } else if (HasRow()) {
        const CGraphSet& r = *m_pSet;
        const bool s[5] = {false, r.m_Mins != 0, r.m_Maxs != 0, r.m_CP1 != 0, r.m_CP2 != 0};
        const long c[5] = {r.m_LineColor, r.m_MinsColor, r.m_MaxsColor, r.m_CP1Color, r.m_CP2Color};
        const long w[5] = {r.m_LineWidth, r.m_MinsWidth, r.m_MaxsWidth, r.m_CP1Width, r.m_CP2Width};
        for (int i = 0; i < 5; ++i) {
            show[i] = s[i];
            color[i] = int(c[i]);
            width[i] = int(w[i]);
        }
    } else {
        // Leaves before the loop; otherwise the zeros in the arrays would overwrite the controls
        // although nothing was loaded.
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (m_pShow[i])
            m_pShow[i]->setChecked(show[i]);
        m_pColor[i]->SetColor(color[i]);
        m_pWidth[i]->setValue(width[i]);
    }
}

void CLineGraphProp::Apply(CGraphView* graph)
{
    // Must not be called with kAverage, whose m_pShow entry is null. The color and width helpers
    // accept all five indexes.
    const auto on = [this](int i) { return m_pShow[i]->isChecked(); };
    const auto color = [this](int i) { return m_pColor[i]->m_crColor; };
    // The narrowing to short loses nothing, because the spin boxes stop at 100.
    const auto width = [this](int i) { return short(m_pWidth[i]->value()); };
    if (graph) {
        CGraphOptions& o = graph->m_graph.m_options;
        o.m_bMinsLine = on(kMins);
        o.m_bMaxsLine = on(kMaxs);
        o.m_bCP1Line = on(kCP1);
        o.m_bCP2Line = on(kCP2);
        o.m_nAvgColor = color(kAverage);
        o.m_nMinsColor = color(kMins);
        o.m_nMaxsColor = color(kMaxs);
        o.m_nCP1Color = color(kCP1);
        o.m_nCP2Color = color(kCP2);
        o.m_nAvgWidth = width(kAverage);
        o.m_nMinsWidth = width(kMins);
        o.m_nMaxsWidth = width(kMaxs);
        o.m_nCP1Width = width(kCP1);
        o.m_nCP2Width = width(kCP2);
        return;
    }
    if (!m_pSet || !m_pSet->IsOpen())
        return;
    CGraphSet& r = *m_pSet;
    r.m_Mins = on(kMins);
    r.m_Maxs = on(kMaxs);
    r.m_CP1 = on(kCP1);
    r.m_CP2 = on(kCP2);
    r.m_LineColor = color(kAverage);
    r.m_MinsColor = color(kMins);
    r.m_MaxsColor = color(kMaxs);
    r.m_CP1Color = color(kCP1);
    r.m_CP2Color = color(kCP2);
    r.m_LineWidth = width(kAverage);
    r.m_MinsWidth = width(kMins);
    r.m_MaxsWidth = width(kMaxs);
    r.m_CP1Width = width(kCP1);
    r.m_CP2Width = width(kCP2);
}

// ----- Fires

CGraphFiresPage::CGraphFiresPage(CGraphSet* pSet, QWidget* parent) : CGraphPropPage(pSet, parent)
{
    setObjectName(QStringLiteral("208"));
    auto* types = new QGroupBox(QStringLiteral("Types"), this);
    m_pFireDays = Named(new QCheckBox(QStringLiteral("Fire Days"), types), "1197");
    m_pLargeFireDays = Named(new QCheckBox(QStringLiteral("Large Fire Days"), types), "1190");
    m_pMultiFireDays = Named(new QCheckBox(QStringLiteral("Multi Fire Days"), types), "1191");
    auto* typesLayout = new QVBoxLayout(types);
    typesLayout->addWidget(m_pFireDays);
    typesLayout->addWidget(m_pLargeFireDays);
    typesLayout->addWidget(m_pMultiFireDays);

    auto* cause = new QGroupBox(QStringLiteral("Cause"), this);
    const char* names[3] = {"All", "Lightning", "Human"};
    const char* ids[3] = {"1192", "1193", "1194"};
    auto* causeLayout = new QVBoxLayout(cause);
    for (int i = 0; i < 3; ++i) {
        m_pCause[i] = Named(new QRadioButton(QString::fromLatin1(names[i]), cause), ids[i]);
        causeLayout->addWidget(m_pCause[i]);
        // The clicked signal comes from user action and not from setChecked, so LoadOptions has to
        // set m_nCause itself. The lambda copies i, giving each button its own index: "Human"
        // stores 2.
        connect(m_pCause[i], &QRadioButton::clicked, this, [this, i] { m_nCause = i; });
    }

    // 32-bit counts: a size above 32,767 stays as typed.
    m_pLargeFireSize = MakeSpin(this, "1302", 0, 1000000);
    m_pMultiFireCount = MakeSpin(this, "1301", 0, 1000000);
    auto* sizes = new QGridLayout;
    sizes->addWidget(new QLabel(QStringLiteral("Large Fire (Acres):"), this), 0, 0);
    sizes->addWidget(m_pLargeFireSize, 0, 1);
    sizes->addWidget(new QLabel(QStringLiteral("Multi Fire Day (Fires):"), this), 1, 0);
    sizes->addWidget(m_pMultiFireCount, 1, 1);
    sizes->setColumnStretch(2, 1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(types, 0, 0);
    layout->addWidget(cause, 0, 1);
    layout->addLayout(sizes, 1, 0, 1, 2);
    layout->setRowStretch(2, 1);
}

// The lower bounds rise to 1 before the values arrive, so a stored size or count of 0 is shown as
// 1, and the next Apply writes that 1.
void CGraphFiresPage::OnInitDialog()
{
    m_pLargeFireSize->setRange(1, 1000000);
    m_pMultiFireCount->setRange(1, 1000000);
    LoadOptions(InitialGraph());
}

// The cause goes through m_nCause rather than straight to a button, because Apply reads that
// member. When there is neither graph nor row, the member and all controls stay unchanged.
void CGraphFiresPage::LoadOptions(CGraphView* graph)
{
    if (graph) {
        const CGraphOptions& o = graph->m_graph.m_options;
        m_pFireDays->setChecked(o.m_bFireDays);
        m_pLargeFireDays->setChecked(o.m_bLargeFireDays);
        m_pMultiFireDays->setChecked(o.m_bMultiFireDays);
        m_pLargeFireSize->setValue(o.m_nLargeFireSize);
        m_pMultiFireCount->setValue(o.m_nMultiFireCount);
        m_nCause = o.m_nCause;
    } else if (HasRow()) {
        m_pFireDays->setChecked(m_pSet->m_FD != 0);
        m_pLargeFireDays->setChecked(m_pSet->m_LFD != 0);
        m_pMultiFireDays->setChecked(m_pSet->m_MFD != 0);
        m_pLargeFireSize->setValue(int(m_pSet->m_LFDAcres));
        m_pMultiFireCount->setValue(int(m_pSet->m_MFDFires));
        m_nCause = int(m_pSet->m_Cause);
    } else {
        return;
    }
    // Guards the array index. A stored cause outside 0 to 2 checks no button but remains in
    // m_nCause, so it stays the value to apply until the user clicks one.
    if (m_nCause >= 0 && m_nCause < 3)
        m_pCause[m_nCause]->setChecked(true);
}

void CGraphFiresPage::Apply(CGraphView* graph)
{
    if (graph) {
        CGraphOptions& o = graph->m_graph.m_options;
        o.m_bFireDays = m_pFireDays->isChecked();
        o.m_bLargeFireDays = m_pLargeFireDays->isChecked();
        o.m_bMultiFireDays = m_pMultiFireDays->isChecked();
        // Taken from the member kept by the click handlers and LoadOptions; the buttons themselves
        // are not asked. The graph's options take it as a short, while the row is given the int.
        o.m_nCause = short(m_nCause);
        o.m_nLargeFireSize = m_pLargeFireSize->value();
        o.m_nMultiFireCount = m_pMultiFireCount->value();
        return;
    }
    if (!m_pSet || !m_pSet->IsOpen())
        return;
    m_pSet->m_FD = m_pFireDays->isChecked();
    m_pSet->m_LFD = m_pLargeFireDays->isChecked();
    m_pSet->m_MFD = m_pMultiFireDays->isChecked();
    m_pSet->m_Cause = m_nCause;
    m_pSet->m_LFDAcres = m_pLargeFireSize->value();
    m_pSet->m_MFDFires = m_pMultiFireCount->value();
}

// ----- Batch AutoSave

CGraphAutoSaveProp::CGraphAutoSaveProp(CGraphSet* pSet, QWidget* parent) : CGraphPropPage(pSet, parent)
{
    setObjectName(QStringLiteral("194"));
    m_pFolder = Named(new QLineEdit(this), "1470");
    // Applies to setText as well as to typing, so the folder text handed to the row never exceeds
    // 100 characters.
    m_pFolder->setMaxLength(100);
    auto* browse = Named(new QPushButton(QStringLiteral("Browse for folder"), this), "1471");
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CGraphAutoSaveProp::OnBrowse);
    // Four digits at most, as a range: every key of a number the reader
    // reads ("1,024") stands, and the sheet's OK says what it refuses.
    const auto digits = [this](const char* id, const char* name) {
        auto* edit = Named(new QLineEdit(this), id);
        edit->setAccessibleName(QLatin1String(name));
        // The edit is the validator's parent, so Qt deletes the validator together with its box.
        edit->setValidator(new TypedNumberValidator(0, 9999, 0, edit));
        // Five digit widths leave room for four digits and a separator. With digits 7 pixels wide,
        // the box becomes 5 * 7 + 12 = 47 pixels.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
        return edit;
    };
    m_pWidth = digits("1431", "Width");
    m_pHeight = digits("1432", "Height");
    m_pFileType = Named(new QComboBox(this), "1469");
    // The position in this list is what the row stores: 0 for BMP, 1 for GIF, 2 for JPEG, 3 for
    // PNG. Reordering or inserting items would change the meaning of rows already saved.
    m_pFileType->addItems({QStringLiteral("BMP"), QStringLiteral("GIF"), QStringLiteral("JPEG"), QStringLiteral("PNG")});
    m_pFileType->setCurrentIndex(-1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Save images to directory/folder:"), this));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_pFolder, 1);
    folderRow->addWidget(browse);
    layout->addLayout(folderRow);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Save at resolution:"), this));
    sizeRow->addWidget(m_pWidth);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), this));
    sizeRow->addWidget(m_pHeight);
    sizeRow->addStretch(1);
    layout->addLayout(sizeRow);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("File Type:"), this));
    typeRow->addWidget(m_pFileType);
    typeRow->addStretch(1);
    layout->addLayout(typeRow);
    layout->addStretch(1);
}

// This page knows only the stored row; it does not consult the active graph, so m_bUseDefaults
// makes no difference to it.
void CGraphAutoSaveProp::OnInitDialog()
{
    LoadOptions();
}

// Loading can write to the database. Width and height are tested separately, each with its own
// Edit and Update, so a size already set is kept: 800 x 0 becomes 800 x 480.
void CGraphAutoSaveProp::LoadOptions()
{
    if (!HasRow())
        return;
    try {
        if (m_pSet->m_AutoSaveWidth == 0) {
            m_pSet->Edit();
            m_pSet->m_AutoSaveWidth = 640;
            m_pSet->Update();
        }
        if (m_pSet->m_AutoSaveHeight == 0) {
            m_pSet->Edit();
            m_pSet->m_AutoSaveHeight = 480;
            m_pSet->Update();
        }
    } catch (const DbException& e) {
        // Drops the pending edit before reporting the error. A failure on the width also skips the
        // height step. The controls below are then filled from what the fields hold at that point.
        m_pSet->CancelUpdate();
        ReportDBException(e);
    }
    m_pWidth->setText(QString::number(m_pSet->m_AutoSaveWidth));
    m_pHeight->setText(QString::number(m_pSet->m_AutoSaveHeight));
    m_pFileType->setCurrentIndex(int(m_pSet->m_AutoSaveFileType));
    m_pFolder->setText(m_pSet->m_AutoSaveLocation);
}

void CGraphAutoSaveProp::Apply()
{
    if (!m_pSet || !m_pSet->IsOpen())
        return;
    // Sizes the sheet took (whole, 0 to 9999); an empty box stores 0, which
    // the page shows as its default next time.
    const auto pixels = [](const QLineEdit* box) {
        const TypedNumberReading typed = ReadTyped(box->text(), true);
        return typed.kind == TypedNumberReading::Number ? static_cast<long>(typed.value) : 0L;
    };
    m_pSet->m_AutoSaveWidth = pixels(m_pWidth);
    m_pSet->m_AutoSaveHeight = pixels(m_pHeight);
    // With no type selected this is -1, which LoadOptions passes back to the list as an empty
    // selection.
    m_pSet->m_AutoSaveFileType = m_pFileType->currentIndex();
    m_pSet->m_AutoSaveLocation = m_pFolder->text();
}

// Browsing starts from the folder now in the box, saved or not. A false result from DoBrowse
// leaves the text alone, and a chosen path reaches the row only through Apply.
void CGraphAutoSaveProp::OnBrowse()
{
    CDirDialog dialog;
    dialog.m_strInitDir = m_pFolder->text();
    if (dialog.DoBrowse())
        m_pFolder->setText(dialog.m_strPath);
}

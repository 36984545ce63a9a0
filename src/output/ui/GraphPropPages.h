#pragma once

#include <QWidget>

class CColorButton;
class CGraphSet;
class CGraphView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The statistics graph of the active child window when that is a graph
// window, else null.
CGraphView* ActiveStatsGraph();

// Selects the first style whose name begins with text (case-blind); an
// empty text selects "Solid"; a text that begins no name leaves the list.
void SelectStyleByPrefix(QComboBox* list, const QString& text);
// A list of the five line style names.
QComboBox* MakeStyleList(QWidget* parent, const char* id);

// A page of the graph options: created when first shown. With the
// stored-defaults flag set it ignores the active window and loads from its
// recordset.
class CGraphPropPage : public QWidget
{
    Q_OBJECT

public:
    explicit CGraphPropPage(CGraphSet* pSet, QWidget* parent = nullptr);

    bool IsCreated() const { return m_bCreated; }
    bool m_bUseDefaults = false;

protected:
    void showEvent(QShowEvent* event) override;
    virtual void OnInitDialog() = 0;
    // The stored row, when the recordset is open and has one.
    bool HasRow() const;
    // The graph to load from at first: none with the flag set.
    CGraphView* InitialGraph() const;

    CGraphSet* m_pSet;

private:
    bool m_bCreated = false;
};

// "General": grid lines, graph type, the overall percentile lines.
class CGeneralGraphProp : public CGraphPropPage
{
    Q_OBJECT

public:
    explicit CGeneralGraphProp(CGraphSet* pSet, QWidget* parent = nullptr);

    void LoadOptions(CGraphView* graph);
    void Apply(CGraphView* graph);

    QCheckBox* m_pHorizontal;
    QComboBox* m_pHorizontalStyle;
    QCheckBox* m_pVertical;
    QComboBox* m_pVerticalStyle;
    QRadioButton* m_pBars;
    QRadioButton* m_pLine;
    QCheckBox* m_pCP1;
    CColorButton* m_pCP1Color;
    QCheckBox* m_pCP2;
    CColorButton* m_pCP2Color;

protected:
    void OnInitDialog() override;
};

// "Bar Graph": the two tick flags; the sheets read and set them directly.
class CBargraphProp : public CGraphPropPage
{
    Q_OBJECT

public:
    explicit CBargraphProp(CGraphSet* pSet, QWidget* parent = nullptr);

    QCheckBox* m_pRangeTics;
    QCheckBox* m_pCPTics;

protected:
    void OnInitDialog() override;
};

// "Line At Average": the five lines of the line graph.
class CLineGraphProp : public CGraphPropPage
{
    Q_OBJECT

public:
    explicit CLineGraphProp(CGraphSet* pSet, QWidget* parent = nullptr);

    void LoadOptions(CGraphView* graph);
    void Apply(CGraphView* graph);

    enum { kAverage, kMins, kMaxs, kCP1, kCP2 };
    QCheckBox* m_pShow[5]; // none for the average
    CColorButton* m_pColor[5];
    QSpinBox* m_pWidth[5];

protected:
    void OnInitDialog() override;
};

// "Fires": the fire-day markers of overlays.
class CGraphFiresPage : public CGraphPropPage
{
    Q_OBJECT

public:
    explicit CGraphFiresPage(CGraphSet* pSet, QWidget* parent = nullptr);

    void LoadOptions(CGraphView* graph);
    void Apply(CGraphView* graph);

    QCheckBox* m_pFireDays;
    QCheckBox* m_pLargeFireDays;
    QCheckBox* m_pMultiFireDays;
    QRadioButton* m_pCause[3]; // All, Lightning, Human
    QSpinBox* m_pLargeFireSize;
    QSpinBox* m_pMultiFireCount;
    int m_nCause = 0;

protected:
    void OnInitDialog() override;
};

// "Batch AutoSave": size, type and folder of batch graph images.
class CGraphAutoSaveProp : public CGraphPropPage
{
    Q_OBJECT

public:
    explicit CGraphAutoSaveProp(CGraphSet* pSet, QWidget* parent = nullptr);

    // A size of 0 is stored as 640 x 480 at once.
    void LoadOptions();
    // Into the row's fields as typed (0 for a size that is not a number).
    void Apply();
    void OnBrowse();

    QLineEdit* m_pFolder;
    QLineEdit* m_pWidth;
    QLineEdit* m_pHeight;
    QComboBox* m_pFileType;

protected:
    void OnInitDialog() override;
};

#pragma once

#include <QWidget>

class CColorButton;
class CGraphOptions;
class Database;
class QComboBox;
class QSpinBox;

// "Fire Danger Projections": colour, width and style of the projected line,
// of a graph or of the stored projection options.
class CFDProjPage : public QWidget
{
    Q_OBJECT

public:
    explicit CFDProjPage(QWidget* parent = nullptr);

    bool IsCreated() const { return m_bCreated; }

    // From the graph's projected-line settings, or, without one, from the
    // stored projection options.
    void LoadOptions(const CGraphOptions* graph);
    // Into the graph's settings, or, without one, into the stored options.
    void StoreOptions(CGraphOptions* graph);
    // Stores the three line values into the projection options.
    void SaveOptions();

    bool m_bNoGraphWindow = false; // the owner has no graph windows to look at
    Database* m_pDatabase = nullptr;

    CColorButton* m_pColor;
    QSpinBox* m_pWidth;
    QComboBox* m_pStyle;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    // Selects the style item of the number, else the first.
    void SelectStyle(int style);
    void CopyInto(int& color, int& width, int& style) const;

    bool m_bCreated = false;
};

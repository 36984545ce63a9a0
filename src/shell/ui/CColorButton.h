#pragma once

#include <QBrush>
#include <QPushButton>

// A push button that shows a colour; clicking it offers the colour dialog.
// Option pages set m_crColor (and the brush) and read it back.
class CColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CColorButton(QWidget* parent = nullptr);

    // Stores a colour (0x00BBGGRR) and repaints.
    void SetColor(int color);

    int m_crColor = 0; // 0x00BBGGRR, black at construction
    QBrush m_hBrush;

    static QColor ToQColor(int colorRef);
    static int FromQColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnClicked();
};

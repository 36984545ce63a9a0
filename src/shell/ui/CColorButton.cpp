/*
 * Shows a colour on a button and lets a click change it. Painting uses m_hBrush while the dialog
 * starts from m_crColor, so the two must change together, as SetColor does.
 */
#include "shell/ui/CColorButton.h"

#include "platform/ui/ColorDialog.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent), m_hBrush(ToQColor(0))
{
    connect(this, &QPushButton::clicked, this, &CColorButton::OnClicked);
}

QColor CColorButton::ToQColor(int colorRef)
{
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

int CColorButton::FromQColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void CColorButton::SetColor(int color)
{
    m_crColor = color;
    m_hBrush = QBrush(ToQColor(color));
    update();
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // The two pixels left free on each side keep the button's bevel visible.
    painter.fillRect(rect().adjusted(2, 2, -2, -2), m_hBrush);
}

void CColorButton::OnClicked()
{
    QColor color = ToQColor(m_crColor);
    if (ChooseColor(color, this))
        SetColor(FromQColor(color));
}

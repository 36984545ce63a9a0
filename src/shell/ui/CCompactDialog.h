#pragma once

#include <QDialog>

// "Compact Database": says what compacting does; OK goes ahead.
class CCompactDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CCompactDialog(QWidget* parent = nullptr);
};

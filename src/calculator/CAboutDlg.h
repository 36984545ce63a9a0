/*
 * Declares the About box, whose registered controls can be looked up by id.
 */
#pragma once

#include "DialogHelpers.h"

#include <QDialog>

// The calculator's About box.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QWidget* GetDlgItem(int id) const { return m_items.Get(id); }

private:
    DlgItems m_items;
};

#pragma once

#include <QWidget>

// A bar of controls along a window's edge that fills its controls from its
// members once it is set up, then lets the derived bar finish.
class CDialogBarEx : public QWidget
{
    Q_OBJECT

public:
    explicit CDialogBarEx(QWidget* parent = nullptr) : QWidget(parent) {}

    // Call once the controls exist: members to controls, then OnBarInit.
    void InitDialog();

protected:
    // Moves values between members and controls; false moves them into the
    // controls.
    virtual void DoDataExchange(bool bSaveAndValidate);
    virtual void OnBarInit();
};

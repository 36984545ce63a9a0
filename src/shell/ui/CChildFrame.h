#pragma once

#include "platform/ui/ChildFrame.h"

// The frame of a project window. Closing it closes the windows that use the
// project's connection too, after asking.
class CChildFrame : public ChildFrame
{
    Q_OBJECT

public:
    explicit CChildFrame(QWidget* parent = nullptr);

    void OnClose() override;
    Database* GetProjectDatabase() const override;

private:
    // Prints the project window's form.
    void OnFilePrint();
};

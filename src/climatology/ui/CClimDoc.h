#pragma once

#include "platform/ui/Document.h"

class CVantrelSet;

// The climatology options window's document: the project's working set,
// which the project document keeps owning.
class CClimDoc : public Document
{
    Q_OBJECT

public:
    CVantrelSet* m_pSet = nullptr; // not owned

    // The working set's connection: closing its project closes the window.
    Database* GetProjectDatabase() const override;
};

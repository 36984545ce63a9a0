#pragma once

#include "fireanalysis/DecisionPointClasses.h"
#include "platform/ui/Document.h"

// The document of a decision points window: its classes and counts over
// the fire-day statistics, which it owns once handed them.
class CDPDoc : public Document, public DecisionPointClasses
{
    Q_OBJECT

public:
    CDPDoc();
    ~CDPDoc() override;

    Database* GetProjectDatabase() const override;
};

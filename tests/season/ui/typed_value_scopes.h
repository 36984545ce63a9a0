#pragma once

// What the typed-value tests of the season dialogs set up for a scope.

#include "platform/ui/MessageBox.h"
#include "shell/CVantrelApp.h"
#include "shell/ListingOptions.h"

#include <QString>
#include <QStringList>

// The message boxes of a scope, answered with OK.
struct ScopedMessageBoxes
{
    ScopedMessageBoxes()
    {
        m_previous = SetMessageBoxHook([this](const QString& text, MsgButtons, MsgIcon) {
            texts << text;
            return IDOK;
        });
    }
    ~ScopedMessageBoxes() { SetMessageBoxHook(m_previous); }
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;
    QStringList texts;

private:
    MessageBoxHook m_previous;
};

// The daily listing's defaults as the program starts, once the scope ends.
struct ScopedListingDefaults
{
    ~ScopedListingDefaults() { theApp.m_listingDefaults = ListingOptions(); }
};

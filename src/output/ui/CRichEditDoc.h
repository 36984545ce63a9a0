#pragma once

#include "platform/ui/Document.h"

#include <QString>

class CRichView;

// A document whose text lives in its CRichView: opened from a plain text
// file, saved as one. Base of the report and term report documents.
class CRichEditDoc : public Document
{
    Q_OBJECT

public:
    CRichEditDoc();

    // Records path as the temporary file (not to be deleted until told so)
    // and reads the file; false, after a clear message, when it cannot.
    bool OnOpenDocument(const QString& path) override;
    // Writes the text to path whole or not at all; false after a message.
    virtual bool OnSaveDocument(const QString& path);

    // The first text view, or null.
    CRichView* GetRichView() const;
    // The text read by OnOpenDocument, handed to the view once.
    QString TakeLoadedText();

    // The file the document was opened from is a temporary report file, to
    // be deleted when the window closes.
    bool m_bDeleteTempFile = false;
    // The path the document was opened from.
    QString m_strTempFile;

protected:
    // Writes the view's text; false after telling the user.
    bool WriteText(const QString& path);
    // Deletes a temporary file; one that is gone already is no matter.
    static void DeleteTempFile(const QString& path);

private:
    QString m_strLoadedText;
};

// True when both paths name one existing file (links, "..", "//" and all).
bool IsSameFile(const QString& a, const QString& b);

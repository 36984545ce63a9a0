#pragma once

#include "platform/time/DateTime.h"

#include <QString>

#include <functional>
#include <memory>

class CTermAnalysis;
class CVantrelSet;
class Database;
class QWidget;

// Connects the term windows to the program: the project window's Term
// commands and the Term menu of term windows.
void InstallTermWindows();

// Opens a "Term" window on a finished term report: the window owns the term
// and deletes it, and the report file unless it was saved, when it closes.
// False (the file deleted) when no window opened.
bool OpenTermWindow(const QString& reportPath, std::unique_ptr<CTermAnalysis> term, Database* db,
                    CVantrelSet* workingSet, QWidget* parent);

// Opens the modeless term dates dialog of a term.
// newTerm: the term was just made and goes again unless it is saved.
void OpenTermDatesDialog(QWidget* parent, long termId, Database* db, CVantrelSet* workingSet,
                         bool newTerm = false);

// A SIG or station chosen in "Select SIG or Station"; empty when cancelled.
QString ChooseTermSigStation(QWidget* parent, Database* db);

// What the event locator window recorded of its event run, for Add to Term.
struct TermEventSource
{
    Database* db = nullptr;
    QString sigStation;
    int startYear = 0;  // the working set's annual filter
    int startMonth = 1;
    int startDay = 1;
    int endYear = 0;
    QString reportPath; // the event report
    CVantrelSet* workingSet = nullptr;
    // Called (when set) before the term dates dialog opens: the working set's
    // own window is closed there.
    std::function<void()> closeWorkingSetWindow;
};

// The event locator window's Options > Add to Term: opens "Add Events to
// Term" for its events.
void OpenAddToTermDialog(QWidget* parent, const TermEventSource& source);

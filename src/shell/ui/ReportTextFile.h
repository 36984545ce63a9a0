#pragma once

#include <QString>

class QWidget;

// Asks where to save a report as text ("Text Files (*.txt)", .txt added to a
// bare name, overwrite confirmed), the dialog opening in the last folder;
// empty when cancelled. The working folder is the data folder afterwards.
QString AskReportTextPath(QWidget* parent);

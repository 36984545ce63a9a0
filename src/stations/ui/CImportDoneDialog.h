#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// "Import Complete": the summary of an import, the log on request; "Close"
// deletes the log, Escape or the close box leave it.
class CImportDoneDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CImportDoneDialog(QWidget* parent = nullptr);

    void OnViewLog();
    void OnClose();

    QString m_strText;    // summary
    QString m_strLogPath; // empty: no log

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_pText;
};

// Shows "Import Complete" with the summary and the log.
void ShowImportDone(QWidget* parent, const QString& message, const QString& logPath);

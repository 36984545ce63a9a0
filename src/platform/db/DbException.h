#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>

// A database error: the engine's error text, kept as the user is shown it.
class DbException : public std::exception
{
public:
    explicit DbException(QString error, int nRetCode = 0);

    const char* what() const noexcept override { return m_what.c_str(); }

    // Another connection held the project past the busy timeout.
    bool IsBusy() const;
    // What a user is shown when the project is in use by another program.
    static QString BusyText();

    QString m_strError; // the text ReportDBException shows
    int m_nRetCode = 0; // SQLite result code, 0 when the layer raised it itself

private:
    std::string m_what;
};

// Shows a database error to the user. Engine code cannot open a message box,
// so the text goes to a replaceable reporter: the GUI installs one that shows
// a message box with the exclamation icon; by default the text goes to stderr.
using DbErrorReporter = std::function<void(const QString& text)>;

// Installs a reporter (an empty one restores the default) and returns the
// previous one. Thread-safe.
DbErrorReporter SetDbErrorReporter(DbErrorReporter reporter);

// Hands the exception's error text, unchanged, to the reporter.
void ReportDBException(const DbException& e);

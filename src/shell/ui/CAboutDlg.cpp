/*
 * Builds the whole About box in its constructor: icon and name in a row, then the version line,
 * the contacts and an OK button. The contacts text and the build date are read once, while the box
 * is built, so a later change to either does not show in a box that already exists.
 */
#include "shell/ui/CAboutDlg.h"

#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppIcons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent),
      m_strContacts(QStringLiteral("Technical contact:\n  the Vantrel development team\n\n"
                                   "Support desk:\n  see the on-line help pages\n\n"
                                   "Sponsors:\n  the fire management agencies that use Vantrel\n\n"
                                   "Programmers:\n  the Vantrel development team"))
{
    setProperty("helpPage", QStringLiteral("menu-help.html#about")); // the page F1 opens
    setWindowTitle(QStringLiteral("About Vantrel"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("421"));
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    auto* name = new QLabel(QStringLiteral("Vantrel"), this);
    QFont big = name->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    name->setFont(big);
    auto* version = new QLabel(QStringLiteral("Version 5"), this);
    version->setObjectName(QStringLiteral("1610"));
    // This replaces the text the label was made with. %s reads a char pointer, so the date is
    // passed as UTF-8 bytes, whose temporary array lives until the call has returned.
    version->setText(
        CFormat("VT+%s %s", "5.0 build", theApp.m_strBuildDate.toUtf8().constData()));
    // m_strContacts is filled in the initialiser list, so it is ready here.
    auto* contacts = new QPlainTextEdit(m_strContacts, this);
    contacts->setObjectName(QStringLiteral("1061"));
    contacts->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(name, 1);
    layout->addLayout(head);
    layout->addWidget(version);
    layout->addWidget(contacts);
    layout->addWidget(buttons);
}

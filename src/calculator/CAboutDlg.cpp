/*
 * Builds the About box: the program's icon and name, a version line with the build date, and an OK
 * button that closes it.
 */
#include "CAboutDlg.h"

#include "CKetrion2App.h"
#include "ControlIds.h"
#include "platform/text/CFormat.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Ketrion"));

    auto* icon = new QLabel(this);
    // Without a parent, or with one that has no icon, the style's computer icon is shown instead.
    const QIcon programIcon = parent ? parent->windowIcon() : QIcon();
    icon->setPixmap(
        (programIcon.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : programIcon)
            .pixmap(32, 32));

    const CKetrion2App* app = CKetrion2App::Instance();
    // If no application object exists, the date on which this source was compiled stands in.
    const QString buildDate = app ? app->m_strBuildDate : QStringLiteral(__DATE__);
    // Adding the label to m_items is what lets GetDlgItem find it by id.
    auto* version = m_items.Add(AboutDlgId::Version, new QLabel(this));
    version->setText(
        CFormat("%s Build Date: %s", "Version 1.0", qUtf8Printable(buildDate)));

    auto* text = new QVBoxLayout;
    text->addWidget(new QLabel(QStringLiteral("Ketrion"), this));
    text->addWidget(version);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

#pragma once

// Drawings checked under named sans faces, whatever the machine resolves
// "helvetica" to: the wide face a plain Debian falls back to and two
// narrower ones of Helvetica's metrics. tools/install-deps installs them.

#include <QFont>
#include <QFontInfo>
#include <QString>
#include <QStringList>

#include <map>
#include <string>

inline const char* const kLayoutFaces[] = {"DejaVu Sans", "Nimbus Sans", "Liberation Sans"};

// While it lives, the faces the drawings ask for resolve to family.
class ScopedDrawingFace
{
public:
    explicit ScopedDrawingFace(const QString& family) : m_family(family)
    {
        for (const QString& name : {QStringLiteral("helvetica"), QStringLiteral("arial")}) {
            m_saved[name] = QFont::substitutes(name);
            QFont::removeSubstitutions(name);
            QFont::insertSubstitution(name, family);
        }
    }
    ~ScopedDrawingFace()
    {
        for (const auto& [name, list] : m_saved) {
            QFont::removeSubstitutions(name);
            QFont::insertSubstitutions(name, list);
        }
    }
    ScopedDrawingFace(const ScopedDrawingFace&) = delete;
    ScopedDrawingFace& operator=(const ScopedDrawingFace&) = delete;

    // What a drawing's "helvetica" really resolves to, empty when it is the
    // family asked for.
    std::string Missing() const
    {
        QFont font(QStringLiteral("helvetica"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(20);
        const QString got = QFontInfo(font).family();
        return got.startsWith(m_family, Qt::CaseInsensitive)
                   ? std::string()
                   : m_family.toStdString() + " resolved to " + got.toStdString() +
                         ": run tools/install-deps";
    }

private:
    QString m_family;
    std::map<QString, QStringList> m_saved;
};

#pragma once

#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <QString>
#include <QVariant>

#include <exception>

// Small pieces the user-variable definitions and the value import share.
namespace uservars {

inline bool Exists(Database& db, const QString& sql, const QVariantList& params)
{
    return !db.QueryValue(sql, params).isNull();
}

inline QString ErrorText(const std::exception& e)
{
    if (auto* db = dynamic_cast<const DbException*>(&e))
        return db->m_strError;
    return QString::fromUtf8(e.what());
}

} // namespace uservars

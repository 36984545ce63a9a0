#pragma once

#include <memory>

// Closes and deletes the recordset a function holds by pointer; a null
// pointer is left alone.
template <class T> void DeleteRecordsetPtr(std::unique_ptr<T>& pSet)
{
    if (!pSet)
        return;
    if (pSet->IsOpen())
        pSet->Close();
    pSet.reset();
}

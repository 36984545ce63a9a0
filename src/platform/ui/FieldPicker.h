#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QListWidget;

// Two lists, "Available Fields" and "Selected Fields", with buttons that
// move fields between them and reorder the chosen ones. Each entry keeps
// the index of its field.
class FieldPicker : public QWidget
{
    Q_OBJECT

public:
    explicit FieldPicker(QWidget* parent = nullptr);

    // Every field available, none chosen.
    void SetFields(const QStringList& labels);
    // The first nChosen of them chosen, in order; the rest available.
    void SetFields(const QStringList& labels, int nChosen);
    // The chosen fields' indexes, top to bottom.
    std::vector<int> Selected() const;

    void Add();       // ">>>>"
    void Remove();    // "<<<<"
    void AddAll();    // "Select All"
    void RemoveAll(); // "Remove All"
    // UP, DOWN, TOP, BOTTOM on the chosen list's current entry.
    void MoveSelected(int how);
    enum { Up, Down, Top, Bottom };

    QListWidget* m_available;
    QListWidget* m_selected;
};

/*
 * Shows fifteen fire type check boxes and turns the ticked ones into a FireTypeFilter. The choice
 * lives in fifteen int members, which Flags lines up as an array; the labels, the boxes and the
 * filter are all matched to it by position alone. ShowFlags copies flags to boxes and accept
 * copies boxes to flags, while the two bulk buttons set the flags and redraw. Filter reads the
 * flags, not the boxes, so a tick made by hand counts only after OK.
 */
#include "exchange/ui/CFireFilterDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row per check box: the number becomes the box's object name, and the label is only
// displayed, so the code at its start is never parsed.
struct FireTypeBox
{
    int id;
    const char* label;
};

// In the order of kFireTypeCodes.
constexpr FireTypeBox kBoxes[15] = {
    {1021, "11 - Agency Land /  Agency Suppression"},
    {1022, "12 - Agency Land / Other Federal Suppression"},
    {1023, "13 - Agency Land / Non-Federal Suppression"},
    {1384, "14 - Agency Land / Confine or Contain"},
    {1386, "15 - Other Land / Agency Suppression / Threat to Agency"},
    {1387, "16 - Other Land / Agency Suppression - Agreement"},
    {1388, "19 - Agency Land / Appropriate Management Response"},
    {1385, "21 - Agency Land / Natural Out / Agency Protection"},
    {1024, "22 - Agency Land / Natural Out / Other Federal Protection"},
    {1025, "23 - Agency  Land / Natural Out / Non-Federal Protection"},
    {1389, "25 -Other Land /  Natural Out / Threat to Agency"},
    {1390, "26 - Other Land / Natural Out / Agreement"},
    {1391, "37 - Other Land / Agency Assist"},
    {1026, "48 - Prescribed Burn / Within Prescription"},
    {1027, "49 - Prescribed Natural / Within Prescription"},
};

QPushButton* MakeButton(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    return b;
}

} // namespace

CFireFilterDialog::CFireFilterDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("fire-imports.html#wfmi")); // the page F1 opens
    setObjectName(QStringLiteral("288"));
    setWindowTitle(QStringLiteral("Select Fire Types To Import"));
    auto* boxes = new QVBoxLayout;
    // Box i takes row i of kBoxes. A new type needs its row, its member and its place in Flags at
    // the same index, and every array size of 15 raised.
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = new QCheckBox(QString::fromLatin1(kBoxes[i].label), this);
        m_boxes[i]->setObjectName(QString::number(kBoxes[i].id));
        boxes->addWidget(m_boxes[i]);
    }
    boxes->addStretch();

    QPushButton* ok = MakeButton(this, 1, "OK");
    QPushButton* cancel = MakeButton(this, 2, "Cancel");
    QPushButton* all = MakeButton(this, 1507, "Select All");
    QPushButton* none = MakeButton(this, 1508, "Clear All");
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    none->setAutoDefault(false);
    // Select All is the default button, so Enter in a freshly opened dialog ticks everything
    // instead of accepting.
    all->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(all, &QPushButton::clicked, this, &CFireFilterDialog::OnSelectAll);
    connect(none, &QPushButton::clicked, this, &CFireFilterDialog::OnClearAll);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ok, cancel, all, none})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(buttons);
    // Draws the members' initial values: type 11 ticked, the rest clear.
    ShowFlags();
}

// The pointers lead into this object, so they must not outlive the dialog. Index 0 is type 11,
// index 6 is type 19 and index 14 is type 49; swapping two entries would silently attach a label
// to the wrong flag.
std::array<int*, 15> CFireFilterDialog::Flags()
{
    return {&m_bFireType11, &m_bFireType12, &m_bFireType13, &m_bFireType14, &m_bFireType15,
            &m_bFireType16, &m_bFireType19, &m_bFireType21, &m_bFireType22, &m_bFireType23,
            &m_bFireType25, &m_bFireType26, &m_bFireType37, &m_bFireType48, &m_bFireType49};
}

void CFireFilterDialog::ShowFlags()
{
    const auto flags = Flags();
    for (size_t i = 0; i < flags.size(); ++i)
        m_boxes[i]->setChecked(*flags[i] != 0);
}

// The one place where the boxes are read. It must finish before QDialog::accept ends the dialog,
// so that the caller finds the flags up to date.
void CFireFilterDialog::accept()
{
    const auto flags = Flags();
    for (size_t i = 0; i < flags.size(); ++i)
        *flags[i] = m_boxes[i]->isChecked() ? 1 : 0;
    QDialog::accept();
}

void CFireFilterDialog::OnSelectAll()
{
    // Flags first, boxes second: ShowFlags draws from the flags, so the other order would show the
    // old state.
    for (int* f : Flags())
        *f = 1;
    ShowFlags();
}

void CFireFilterDialog::OnClearAll()
{
    for (int* f : Flags())
        *f = 0;
    ShowFlags();
}

FireTypeFilter CFireFilterDialog::Filter() const
{
    // Flags hands out writable pointers and so is not const. The cast is only for reading; nothing
    // is changed through it here.
    const auto flags = const_cast<CFireFilterDialog*>(this)->Flags();
    FireTypeFilter filter;
    for (size_t i = 0; i < flags.size(); ++i)
        filter.selected[i] = *flags[i] != 0;
    return filter;
}

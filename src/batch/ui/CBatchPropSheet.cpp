/*
 * Shows and stores the batch options on two tab pages, each read from the database the first time
 * it comes into view. PageShown does that reading and records the page in m_bShown, and OnOK uses
 * the same flags to decide what to write. Nothing is written before OK, and the sheet closes only
 * when the writing went through. Without a database the fields stay blank and OK just closes.
 */
#include "batch/ui/CBatchPropSheet.h"

#include "batch/BatchOptions.h"
#include "batch/ui/BatchUiHelpers.h"
#include "platform/text/CFormat.h"
#include "platform/ui/TypedNumberValidator.h"
#include "shell/ui/CDirDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using batchui::Button;
using batchui::Guarded;

CBatchPropSheet::CBatchPropSheet(QWidget* parent, Database* db, int startPage)
    : QDialog(parent), m_pDatabase(db)
{
    setProperty("helpPage", QStringLiteral("menu-batch.html#options")); // the page F1 opens
    setWindowTitle(QStringLiteral("Batch / Run Options"));
    setWindowFlags(Qt::Dialog);
    m_pTabs = new QTabWidget(this);

    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("339"));
    auto* gl = new QVBoxLayout(general);
    gl->addWidget(new QLabel(QStringLiteral("Add custom description to saved runs:"), general));
    m_pRunDesc = new QLineEdit(general);
    m_pRunDesc->setObjectName(QStringLiteral("1482"));
    m_pRunDesc->setMaxLength(70);
    gl->addWidget(m_pRunDesc);
    m_pPrompt = new QCheckBox(QStringLiteral("Prompt for a description before running each report"), general);
    m_pPrompt->setObjectName(QStringLiteral("1487"));
    gl->addWidget(m_pPrompt);
    gl->addStretch();
    // The order of the addTab calls fixes the page numbers: General is 0 and Batch AutoSave is 1,
    // as PageShown and OnOK expect in m_bShown.
    m_pTabs->addTab(general, QStringLiteral("General"));

    auto* autoSave = new QWidget;
    autoSave->setObjectName(QStringLiteral("336"));
    auto* al = new QVBoxLayout(autoSave);
    al->addWidget(new QLabel(QStringLiteral("Save images to directory/folder:"), autoSave));
    auto* folderRow = new QHBoxLayout;
    m_pFolder = new QLineEdit(autoSave);
    m_pFolder->setObjectName(QStringLiteral("1470"));
    m_pFolder->setMaxLength(100);
    folderRow->addWidget(m_pFolder, 1);
    auto* browse = Button(autoSave, "Browse for folder", 1471);
    folderRow->addWidget(browse);
    al->addLayout(folderRow);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Save at resolution:"), autoSave));
    m_pWidth = new QLineEdit(autoSave);
    m_pWidth->setObjectName(QStringLiteral("1431"));
    m_pWidth->setAccessibleName(QStringLiteral("Width"));
    m_pHeight = new QLineEdit(autoSave);
    m_pHeight->setObjectName(QStringLiteral("1432"));
    m_pHeight->setAccessibleName(QStringLiteral("Height"));
    // Four digits at most, as a range: every key of a number the reader
    // reads ("1,024") stands, and OK says what it refuses.
    for (QLineEdit* e : {m_pWidth, m_pHeight}) {
        e->setValidator(new TypedNumberValidator(0, 9999, 0, e));
        e->setMaximumWidth(60);
    }
    sizeRow->addWidget(m_pWidth);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), autoSave));
    sizeRow->addWidget(m_pHeight);
    sizeRow->addSpacing(20);
    sizeRow->addWidget(new QLabel(QStringLiteral("File Type:"), autoSave));
    m_pFileType = new QComboBox(autoSave);
    m_pFileType->setObjectName(QStringLiteral("1469"));
    // The position in this list is the stored file type, from BMP as 0 to PNG as 3, so reordering
    // the entries would change the meaning of stored options.
    m_pFileType->addItems({QStringLiteral("BMP"), QStringLiteral("GIF"), QStringLiteral("JPEG"), QStringLiteral("PNG")});
    // No type is chosen until the stored options have been read.
    m_pFileType->setCurrentIndex(-1);
    sizeRow->addWidget(m_pFileType);
    sizeRow->addStretch();
    al->addLayout(sizeRow);
    al->addStretch();
    m_pTabs->addTab(autoSave, QStringLiteral("Batch AutoSave"));

    auto* ok = Button(this, "OK", 1166);
    auto* close = Button(this, "Close", 1167);
    auto* side = new QVBoxLayout;
    side->addSpacing(30);
    side->addWidget(ok);
    side->addWidget(close);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pTabs, 1);
    layout->addLayout(side);
    resize(560, sizeHint().height());

    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int page) { PageShown(page); });
    // Any start page other than 1 opens General. Tab 0 is already current by then, so selecting it
    // emits no signal and PageShown must be called by hand below. For page 1 the signal has
    // already loaded the page, and the extra call returns at the m_bShown test.
    m_pTabs->setCurrentIndex(startPage == 1 ? 1 : 0);
    PageShown(m_pTabs->currentIndex());
}

// Loads a page at most once. Coming back to a tab therefore does not overwrite what the user has
// typed there in the meantime.
void CBatchPropSheet::PageShown(int page)
{
    // The range test comes first because the page number, which Qt gives as -1 when no tab is
    // current, indexes the two-element m_bShown.
    if (page < 0 || page > 1 || m_bShown[page])
        return;
    m_bShown[page] = true;
    if (!m_pDatabase)
        return;
    Guarded([this, page] {
        if (page == 0) {
            BatchGeneralOptions o;
            // When the read returns false, the fields keep their initial blank state.
            if (ReadBatchGeneralOptions(*m_pDatabase, o)) {
                m_pRunDesc->setText(o.runDesc);
                m_pPrompt->setChecked(o.promptDesc);
            }
        } else {
            BatchAutoSaveOptions o;
            if (ReadBatchAutoSaveOptions(*m_pDatabase, o)) {
                m_pWidth->setText(CFormat("%ld", o.width));
                m_pHeight->setText(CFormat("%ld", o.height));
                // A stored type outside the list clears the choice: 2 selects JPEG, while 7 gives
                // -1 and an empty box.
                m_pFileType->setCurrentIndex(o.fileType >= 0 && o.fileType <= 3 ? int(o.fileType) : -1);
                m_pFolder->setText(o.folder);
            }
        }
    });
}

void CBatchPropSheet::OnBrowse()
{
    CDirDialog dir;
    dir.m_strTitle = QStringLiteral("Open");
    // The field stays as it was unless DoBrowse reports success, and the new folder is stored only
    // with OK.
    if (dir.DoBrowse())
        m_pFolder->setText(dir.m_strPath);
}

void CBatchPropSheet::OnOK()
{
    // Starts true so that a sheet without a database can close straight away.
    bool stored = true;
    if (m_pDatabase) {
        // A size that is no whole number in range is refused in words.
        if (!TakeTypedNumbers(this))
            return;
        // Set back to true only as the last step of the guarded work, so an exception from either
        // store leaves it false.
        stored = false;
        Guarded([this, &stored] {
            // The fields of a page that was not shown were never loaded, and storing them would
            // replace the saved options with blanks.
            if (m_bShown[1])
                StoreBatchAutoSaveOptions(*m_pDatabase,
                                          AutoSaveOptionsFromText(m_pWidth->text(), m_pHeight->text(),
                                                                  m_pFileType->currentIndex(), m_pFolder->text()));
            if (m_bShown[0])
                StoreBatchGeneralOptions(*m_pDatabase, {m_pRunDesc->text(), m_pPrompt->isChecked()});
            stored = true;
        });
    }
    // A failed store keeps the sheet open with what was typed.
    if (stored)
        close();
}

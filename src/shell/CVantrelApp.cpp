/*
 * Holds the program-wide state behind the global theApp: folders, build ID, image format and the
 * calculation object m_tarvex. Opening a project goes through GetProjectHost, whose callback
 * records the file's folder and the data folder; the file dialogs and ExitEngine use these later.
 * The image format is one number that selects both the dialog filter and the file extension.
 */
#include "shell/CVantrelApp.h"

#include "database/CSIGStationSet.h"
#include "database/RunMaintenance.h"
#include "platform/file/PathParts.h"
#include "platform/text/CFormat.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include <stdexcept>

CVantrelApp theApp;

namespace {

// "Bitmap Files (*.bmp)|..." in the order that puts the last format first.
const char* const kImageFilters[5] = {
    "Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|JPEG Files (*.jpg)|*.jpg|GIF Files "
    "(*.gif)|*.gif|TIFF Files (*.tif)|*.tif|All Files (*.*)|*.*||",
    "PNG Files (*.png)|*.png|Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|GIF Files "
    "(*.gif)|*.gif|TIFF Files (*.tif)|*.tif|All Files (*.*)|*.*||",
    "JPEG Files (*.jpg)|*.jpg|PNG Files (*.png)|*.png|Bitmap Files (*.bmp)|*.bmp|GIF Files "
    "(*.gif)|*.gif|TIFF Files (*.tif)|*.tif|All Files (*.*)|*.*||",
    "TIFF Files (*.tif)|*.tif|PNG Files (*.png)|*.png|Bitmap Files (*.bmp)|*.bmp|JPEG Files "
    "(*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|All Files (*.*)|*.*||",
    "GIF Files (*.gif)|*.gif|Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|JPEG Files "
    "(*.jpg)|*.jpg|TIFF Files (*.tif)|*.tif|All Files (*.*)|*.*||",
};
// Rows follow the same order as kImageFilters and the numbers set in SetImageFormat: 0 bmp, 1 png,
// 2 jpg, 3 tif, 4 gif. A new format has to be added to all three and to the range in
// ImageFormatRow.
const char* const kImageExts[5] = {"bmp", "png", "jpg", "tif", "gif"};

// Keeps a stored number outside 0 to 4 from indexing past the tables; 7, for instance, selects the
// bitmap row.
int ImageFormatRow(int format)
{
    return format >= 0 && format <= 4 ? format : 0;
}

} // namespace

// The ID is computed from the m_strBuildDate member, so that member must be declared before
// m_strBuildId in the class.
CVantrelApp::CVantrelApp()
    : m_strBuildDate(QStringLiteral(__DATE__)), m_strBuildId(MakeBuildId(m_strBuildDate))
{
}

CVantrelApp::~CVantrelApp() = default;

QString CVantrelApp::MakeBuildId(const QString& buildDate)
{
    // __DATE__ pads a one-digit day with a second space, which simplified() removes: "Jan  5 2024"
    // becomes 20240105. The C locale keeps the month names English on every system.
    const QDate date = QLocale::c().toDate(buildDate.simplified(), QStringLiteral("MMM d yyyy"));
    if (date.isValid())
        return date.toString(QStringLiteral("yyyyMMdd"));
    // The fallback cuts the text at fixed positions, the year ending at the eleventh character. A
    // date that QDate rejects, such as "Feb 30 2024", comes out as 20240230.
    if (buildDate.size() < 11)
        throw std::invalid_argument("build date too short");
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (buildDate.left(3) == QLatin1String(months[i]))
            month = i + 1;
    return CFormat("%s%02d%s", buildDate.mid(7, 4).toUtf8().constData(), month,
                             buildDate.mid(4, 2).toUtf8().constData());
}

void CVantrelApp::SetLastFolder(const QString& path)
{
    // A bare file name stays as it is; a file in the root folder gives "/".
    m_strLastDir =
        LastPathSeparator(path) < 0 ? path : FolderOfPath(path, RootFolder::Separator);
}

QString CVantrelApp::StartFolder() const
{
    // The empty test matters because QDir treats an empty path as the current folder, which would
    // exist and be accepted. The program's own folder is passed over in favour of the documents
    // folder, then home.
    if (!m_strLastDir.isEmpty() && QDir(m_strLastDir) != QDir(m_strProgramDir) && QDir(m_strLastDir).exists())
        return m_strLastDir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

// The host holds pointers into this object and a callback that captures it, so it must not be used
// after the application object is gone.
ProjectHost CVantrelApp::GetProjectHost()
{
    ProjectHost host;
    host.programDir = m_strProgramDir;
    host.options = this;
    host.nfdrs2016 = &m_nfdrs2016;
    host.onConnected = [this](const QString& file, const QString& folder) {
        SetLastFolder(file);
        m_strDataDir = folder;
    };
    return host;
}

void CVantrelApp::ExitEngine()
{
    for (DibHandle& dib : m_hPocketCardDib)
        dib.reset();
    DeleteRatingStateFiles(m_strDataDir);
}

QString CVantrelApp::GetImageFilter() const
{
    return QString::fromLatin1(kImageFilters[ImageFormatRow(m_nLastGfxFmt)]);
}

QString CVantrelApp::GetImageExt() const
{
    return QString::fromLatin1(kImageExts[ImageFormatRow(m_nLastGfxFmt)]);
}

// Takes the extension without a dot and in either case; anything not listed selects bitmap.
void CVantrelApp::SetImageFormat(const QString& extension)
{
    const QString ext = extension.toLower();
    if (ext == QLatin1String("png"))
        m_nLastGfxFmt = 1;
    else if (ext == QLatin1String("jpg"))
        m_nLastGfxFmt = 2;
    else if (ext == QLatin1String("gif"))
        m_nLastGfxFmt = 4;
    else if (ext == QLatin1String("tif"))
        m_nLastGfxFmt = 3;
    else
        m_nLastGfxFmt = 0;
}

short CVantrelApp::ApplyStationMXD(CSIGStationSet* station)
{
    return ApplyStationMXD(m_tarvex, station);
}

// Replaces one value of the fuel bed with the station's override. Returns 0 and changes nothing
// when there is no station or its override is null, zero or negative; otherwise returns the result
// of iSetFuelBed.
short CVantrelApp::ApplyStationMXD(CTarvex& tarvex, const CSIGStationSet* station)
{
    if (!station || station->IsFieldNull(&station->m_MXD_Override) || station->m_MXD_Override <= 0)
        return 0;
    int sg[6], mxd, hd, scm;
    double load[8], windFC[3];
    // The setter takes the whole fuel bed, so all current values are read first and passed back
    // unchanged. Only mxd is dropped: with an override of 25, 25 goes in its place between load[7]
    // and hd.
    tarvex.iGetFuelBed(&sg[0], &sg[1], &sg[2], &sg[3], &sg[4], &sg[5], &load[0], &load[1], &load[2],
                       &load[3], &load[4], &load[5], &load[6], &load[7], &mxd, &hd, &scm, &windFC[0],
                       &windFC[1], &windFC[2]);
    const auto s = [](int v) { return static_cast<short>(v); };
    return tarvex.iSetFuelBed(s(sg[0]), s(sg[1]), s(sg[2]), s(sg[3]), s(sg[4]), s(sg[5]), load[0], load[1],
                              load[2], load[3], load[4], load[5], load[6], load[7], station->m_MXD_Override,
                              s(hd), s(scm), windFC[0], windFC[1], windFC[2]);
}

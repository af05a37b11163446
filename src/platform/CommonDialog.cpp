#include "CommonDialog.h"

#include "FileTypeName.h"
#include "VbColor.h"
#include "VbError.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

CommonDialogHook &hook()
{
    static CommonDialogHook h;
    return h;
}

// Windows reads "*.*" as any file, also one without an extension.
QStringList patternsOf(const QString &patternText)
{
    QStringList patterns;
    for (const QString &part : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return patterns;
}

// The description less a bracketed pattern list at its end: the chooser reads the patterns
// from the last brackets, so the entry's own patterns must stand there instead.
QString descriptionOf(const QString &text)
{
    const QString desc = text.trimmed();
    const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
    if (!desc.endsWith(QLatin1Char(')')) || open < 0)
        return desc;
    const QString inside = desc.mid(open + 1, desc.size() - open - 2);
    if (!inside.contains(QLatin1Char('*')) && !inside.contains(QLatin1Char('?')))
        return desc;
    return desc.left(open).trimmed();
}

struct Choice {
    QString path;
    int filterIndex = 0;
};

// The chooser's file list with its size, type and date columns in the forms the users read: its
// own model writes sizes and dates in the system's locale ("12.06 KiB", "16 Dec 2025") and
// takes types from the desktop's file kinds, which know none of the program's own files
// ("不明") and leave a folder untranslated ("Folder").
class FileListColumns : public QIdentityProxyModel {
public:
    enum { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };   // the columns of the file-system model
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QModelIndex file = mapToSource(index);
            if (index.column() == SizeColumn && !files->isDir(file))
                return commonDialogSizeText(files->size(file));
            if (index.column() == TypeColumn)
                return fileTypeName(files->fileName(file.siblingAtColumn(0)), files->isDir(file));
            if (index.column() == DateColumn)
                return commonDialogTimeText(files->lastModified(file));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The chooser sizes its columns for English samples ("mp3Folder"), which cut Japanese types off,
// and gives the rest to the name, which pushes the date out of sight. Whenever the list shows
// other files, the size, type and date columns are fitted to what they show and the name gets
// what they leave of the list's width: a long name may be cut, a size, type or date may not. A
// width set by hand stays until then.
void fitFileListColumns(QFileDialog &dialog, FileListColumns *columns)
{
    auto *list = dialog.findChild<QTreeView *>();
    auto *files = qobject_cast<QFileSystemModel *>(columns->sourceModel());
    if (!list || !files)
        return;
    const auto fit = [list] {
        QHeaderView *header = list->header();
        const QAbstractItemView *view = list;   // the measure is public on the base
        // About a character between a column's text and the next one's: the sizes, aligned to
        // the right, would touch the types.
        const int gap = list->fontMetrics().averageCharWidth();
        int fitted = 0;
        for (int column : {FileListColumns::SizeColumn, FileListColumns::TypeColumn, FileListColumns::DateColumn}) {
            const int width = std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column)) + gap;
            header->resizeSection(column, width);
            fitted += width;
        }
        // A name keeps room for a few characters even in a narrow list.
        const int leastName = list->fontMetrics().horizontalAdvance(QString(8, QChar(0x3042)));
        header->resizeSection(FileListColumns::NameColumn, std::max(leastName, list->viewport()->width() - fitted));
    };
    // The list fills in as a folder is read, shows at once the files of a folder its address
    // box's completer has read already (the model says nothing then), and sorts them later:
    // whatever changes what it shows fits it again, once the changes of the moment are done.
    auto *refit = new QTimer(list);
    refit->setSingleShot(true);
    refit->setInterval(0);
    QObject::connect(refit, &QTimer::timeout, list, fit);
    const auto fitSoon = [refit] { refit->start(); };
    QObject::connect(files, &QFileSystemModel::rootPathChanged, refit, fitSoon);
    QObject::connect(files, &QFileSystemModel::directoryLoaded, refit, fitSoon);
    QObject::connect(columns, &QAbstractItemModel::rowsInserted, refit, [list, fitSoon](const QModelIndex &parent) {
        if (parent == list->rootIndex())
            fitSoon();
    });
    QObject::connect(columns, &QAbstractItemModel::layoutChanged, refit, fitSoon);
    QObject::connect(&dialog, &QFileDialog::filterSelected, refit, fitSoon);
}

// The real chooser; an empty path when the user cancelled.
Choice runFileDialog(const CommonDialogRequest &r)
{
    const bool save = r.mode == CommonDialogRequest::Mode::Save;
    QFileDialog dialog(QApplication::activeWindow(), r.title, r.initDir);
    // Qt's own chooser speaks the program's language; a desktop's native one speaks the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *columns = new FileListColumns(&dialog);
    dialog.setProxyModel(columns);
    fitFileListColumns(dialog, columns);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!save && (r.flags & CdlFlags::FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!(r.flags & CdlFlags::OverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.nameFilters.isEmpty()) {
        dialog.setNameFilters(r.nameFilters);
        dialog.selectNameFilter(r.nameFilters.value(r.filterIndex - 1));
    }
    dialog.setDefaultSuffix(r.defaultExt);
    if (!r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), int(r.nameFilters.indexOf(dialog.selectedNameFilter())) + 1};
}

} // namespace

QStringList commonDialogNameFilters(const QString &filter)
{
    QStringList nameFilters;
    if (filter.isEmpty())
        return nameFilters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = descriptionOf(parts[i]);
        const QString patterns = patternsOf(parts[i + 1]).join(QLatin1Char(' '));
        nameFilters << (description.isEmpty() ? patterns : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return nameFilters;
}

QString withDefaultExtension(const QString &path, const QString &defaultExt)
{
    QString ext = defaultExt.trimmed();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty() || path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + ext;
}

QString commonDialogSizeText(qint64 bytes)
{
    // The traditional units count 1,024 bytes a KB and name them without the "i".
    return QLocale(QLocale::Japanese, QLocale::Japan).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString commonDialogTimeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy/MM/dd H:mm"));
}

void setCommonDialogHook(CommonDialogHook h)
{
    hook() = std::move(h);
}

CommonDialogRequest CommonDialog::request(CommonDialogRequest::Mode mode) const
{
    CommonDialogRequest r;
    r.mode = mode;
    r.title = DialogTitle;
    r.filter = Filter;
    r.nameFilters = commonDialogNameFilters(Filter);
    r.filterIndex = r.nameFilters.isEmpty() ? 1 : qBound(1, int(FilterIndex), int(r.nameFilters.size()));
    r.initDir = InitDir;
    r.fileName = FileName;
    r.defaultExt = DefaultExt.trimmed();
    if (r.defaultExt.startsWith(QLatin1Char('.')))
        r.defaultExt.remove(0, 1);
    r.flags = Flags;
    return r;
}

QString CommonDialog::ShowOpen()
{
    return show(CommonDialogRequest::Mode::Open);
}

QString CommonDialog::ShowSave()
{
    return show(CommonDialogRequest::Mode::Save);
}

QString CommonDialog::show(CommonDialogRequest::Mode mode)
{
    const CommonDialogRequest r = request(mode);
    Choice choice;
    if (hook()) {
        const CommonDialogReply reply = hook()(r);
        if (reply.accepted)
            choice = {reply.path, reply.filterIndex};
    } else {
        choice = runFileDialog(r);
    }
    if (choice.path.isEmpty()) {
        if (CancelError)
            throw VbError(VbErr::CdlCancel, QStringLiteral("CommonDialog"), QStringLiteral("Cancel was selected."));
        return {};
    }
    FileName = withDefaultExtension(choice.path, r.defaultExt);
    if (choice.filterIndex > 0)
        FilterIndex = int16_t(choice.filterIndex);
    return FileName;
}

namespace {

ColorDialogHook &colorHook()
{
    static ColorDialogHook h;
    return h;
}

} // namespace

void setColorDialogHook(ColorDialogHook h)
{
    colorHook() = std::move(h);
}

int32_t ShowColorDialog(int32_t initial)
{
    if (colorHook())
        return colorHook()(initial);
    const QColor preset = initial == -1 ? QColor(Qt::white) : VbColor::toQColor(uint32_t(initial));
    const QColor chosen = QColorDialog::getColor(preset, QApplication::activeWindow());
    return chosen.isValid() ? int32_t(VbColor::fromQColor(chosen)) : -1;
}
